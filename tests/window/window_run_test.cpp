// Whole runs of the program in the window backend, under SDL's dummy video
// driver, with the keys given as SDL events.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "app/form_file_io.h"
#include "app/form_files.h"
#include "support/expected_form_file.h"
#include "support/program_run.h"
#include "support/scratch_dir.h"
#include "window/sdl_library.h"
#include "window/window_console.h"

namespace window {
namespace {

SDL_Event KeyDown(SDL_Keycode key, Uint16 modifiers = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  e.key.keysym.mod = modifiers;
  return e;
}

// A key that types: its press, then its text, as SDL sends them.
std::vector<SDL_Event> Typed(const std::string& text) {
  std::vector<SDL_Event> events;
  for (char c : text) {
    events.push_back(KeyDown(static_cast<SDL_Keycode>(c)));
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    t.text.text[0] = c;
    events.push_back(t);
  }
  return events;
}

SDL_Event Quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

// What the user does next: events to post, or a signal sent to the program.
struct Step {
  Step(std::vector<SDL_Event> e) : events(std::move(e)) {}
  Step(std::initializer_list<SDL_Event> e) : events(e) {}
  explicit Step(int s) : signal(s) {}
  std::vector<SDL_Event> events;
  int signal = 0;
};

// The characters of the 80x25 cells, row after row.
using ScreenText = std::string;

// The window console with a user at the keyboard: each step's events are
// posted to SDL's queue once the program has taken every key before them
// and sleeps until the next one comes, so the run goes the same way however fast
// the machine is. Before each step it writes what the window last showed
// to `shownFd`.
class ScriptedWindowConsole : public WindowConsole {
 public:
  ScriptedWindowConsole(std::deque<Step> steps, int shownFd)
      : WindowConsole(WindowOptions{}), steps_(std::move(steps)), shownFd_(shownFd) {}

 protected:
  bool Show(const screen::Snapshot& snapshot) override {
    shown_.clear();
    for (int i = 0; i < screen::kVideoBytes; i += 2) shown_ += static_cast<char>(snapshot.video[i]);
    return WindowConsole::Show(snapshot);
  }
  void ReadInput(screen::KeyQueue& keys) override {
    WindowConsole::ReadInput(keys);
    keysTaken_ = keys.empty();
  }
  void Await(screen::Nanos deadline, bool wakeOnInput) override {
    // Only a wait for a key: sleeps with a deadline are the program's own
    // pauses (effects, the fade), in which a user need not type.
    if (keysTaken_ && wakeOnInput && deadline == std::numeric_limits<screen::Nanos>::max()) {
      PostNextStep();
    }
    WindowConsole::Await(deadline, wakeOnInput);
  }

 private:
  void PostNextStep() {
    keysTaken_ = false;
    if (steps_.empty()) return;
    if (write(shownFd_, shown_.data(), shown_.size()) != static_cast<ssize_t>(shown_.size())) {
      _exit(93);
    }
    for (SDL_Event& e : steps_.front().events) SDL_PushEvent(&e);
    if (steps_.front().signal != 0) kill(getpid(), steps_.front().signal);
    steps_.pop_front();
  }
  std::deque<Step> steps_;
  int shownFd_;
  bool keysTaken_ = false;  // every key so far is in the program's hands
  ScreenText shown_ = ScreenText(screen::kColumns * screen::kRows, ' ');
};

struct RunResult {
  int exitCode = -1;   // when it exited
  int signal = 0;      // when a signal ended it
  // What the window showed before each step.
  std::vector<ScreenText> shownBeforeStep;
};

// Row `row` (1-based) of a screen's text.
std::string Row(const ScreenText& screen, int row) {
  return screen.substr(static_cast<std::size_t>(row - 1) * screen::kColumns, screen::kColumns);
}

// Runs the program in a child process on the scripted window console, in
// `dir`.
RunResult RunInWindow(const std::filesystem::path& dir, std::deque<Step> steps) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    try {
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      if (!LoadSdl(nullptr)) _exit(89);
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) _exit(90);
      auto* console = new ScriptedWindowConsole(std::move(steps), fds[1]);
      std::string why;
      if (!console->Open(&why)) _exit(91);
      static screen::ConsoleBinding binding(*console);
      static app::FormFileIo formFileIo;
      console->SetEndHook([] { app::SaveMarkedFormsUnattended(formFileIo); });
      support::EnterProgram(formFileIo, dir);
    } catch (...) {
    }
    _exit(92);
  }
  close(fds[1]);
  RunResult result;
  std::string shown;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) shown.append(buffer, n);
  close(fds[0]);
  const std::size_t screenSize = screen::kColumns * screen::kRows;
  for (std::size_t at = 0; at + screenSize <= shown.size(); at += screenSize) {
    result.shownBeforeStep.push_back(shown.substr(at, screenSize));
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) return result;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

class WindowRunTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()) << "no scratch directory"; }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  support::ScratchDir scratch_;
  const std::filesystem::path& dir_ = scratch_.path();
};

// Down twice to the rip form, Enter, two fields.
std::deque<Step> FillTheRipForm() {
  return {
      {KeyDown(SDLK_DOWN)},
      {KeyDown(SDLK_DOWN)},
      {KeyDown(SDLK_RETURN)},
      Typed("zork"),
      {KeyDown(SDLK_RETURN)},
      Typed("ann smith"),
  };
}

TEST_F(WindowRunTest, ATypedRunReachesTheSavingScreenAndWritesTheForm) {
  std::deque<Step> steps = FillTheRipForm();
  steps.push_back({KeyDown(SDLK_ESCAPE)});  // back to the menu
  steps.push_back({KeyDown(SDLK_ESCAPE)});  // leave: the saving screen
  steps.push_back(Typed(" "));              // and the key that ends it
  RunResult r = RunInWindow(dir_, steps);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.shownBeforeStep.size(), steps.size());
  // The window showed the saving screen before the last key.
  const ScreenText& saving = r.shownBeforeStep.back();
  EXPECT_EQ(Row(saving, 21).substr(14, 19), "saving: rip_app.qel") << Row(saving, 21);
  EXPECT_NE(Row(saving, 23).find("press space to return to operating system"), std::string::npos)
      << Row(saving, 23);
  EXPECT_EQ(Names(), std::vector<std::string>{"rip_app.qel"});
  EXPECT_EQ(Read("rip_app.qel"), support::ExpectedArtistFile({"zork", "ann smith"}));
}

TEST_F(WindowRunTest, ClosingTheWindowInAFieldSavesTheMarkedFormAsAHangUp) {
  std::deque<Step> steps = FillTheRipForm();
  steps.push_back({Quit()});
  RunResult r = RunInWindow(dir_, steps);
  EXPECT_EQ(r.signal, SIGHUP);
  // Closed while the form, typed into, was in the window.
  ASSERT_EQ(r.shownBeforeStep.size(), steps.size());
  EXPECT_NE(Row(r.shownBeforeStep.back(), 4).find("[ann smith"), std::string::npos)
      << Row(r.shownBeforeStep.back(), 4);
  EXPECT_EQ(Names(), std::vector<std::string>{"rip_app.qel"});
  EXPECT_EQ(Read("rip_app.qel"), support::ExpectedArtistFile({"zork", "ann smith"}));
}

TEST_F(WindowRunTest, ATerminationRequestSavesTheMarkedFormAndEndsAsTheSignalDoes) {
  std::deque<Step> steps = FillTheRipForm();
  steps.push_back(Step(SIGTERM));
  RunResult r = RunInWindow(dir_, steps);
  EXPECT_EQ(r.signal, SIGTERM);
  EXPECT_EQ(Read("rip_app.qel"), support::ExpectedArtistFile({"zork", "ann smith"}));
}

TEST_F(WindowRunTest, ClosingTheWindowInTheMenuWithNothingMarkedWritesNothing) {
  RunResult r = RunInWindow(dir_, {{KeyDown(SDLK_DOWN)}, {Quit()}});
  EXPECT_EQ(r.signal, SIGHUP);
  EXPECT_TRUE(Names().empty());
}

}  // namespace
}  // namespace window
