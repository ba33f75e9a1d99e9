// Whole runs of the program in the window backend, under SDL's dummy video
// driver, with the keys given as SDL events and signals sent to it; and the
// same signal to the terminal program, for the same end.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/form_file_io.h"
#include "app/form_files.h"
#include "app/program.h"
#include "host/system_file_io.h"
#include "key_wait_window.h"
#include "sdl_events.h"
#include "support/app_session.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"
#include "window/sdl_library.h"
#include "window/window_console.h"

namespace window {
namespace {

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

// The window backend with a user at the keyboard: each step's events are
// posted to SDL's queue once the program has taken every key before them
// and sleeps until the next one comes, so the run goes the same way however fast
// the machine is. Before each step it writes what the window last showed
// to `shownFd`.
class ScriptedWindowBackend : public KeyWaitWindow {
 public:
  ScriptedWindowBackend(std::deque<Step> steps, int shownFd)
      : KeyWaitWindow(WindowOptions{}), steps_(std::move(steps)), shownFd_(shownFd) {}

 protected:
  bool Show(const screen::Snapshot& snapshot) override {
    shown_.clear();
    for (int i = 0; i < screen::kVideoBytes; i += 2) shown_ += static_cast<char>(snapshot.video[i]);
    return WindowBackend::Show(snapshot);
  }
  void AtKeyWait() override { PostNextStep(); }
  // The run's normal end: the final screen stays until the next step.
  [[noreturn]] void End(int code, std::string_view report) override {
    PostNextStep();
    WindowBackend::End(code, report);
  }

 private:
  void PostNextStep() {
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
  ScreenText shown_ = ScreenText(screen::kColumns * screen::kRows, ' ');
};

// The operating system's files, except that the first write of a form file
// raises `signal` (when not 0) first, as if it came in the middle of a save.
class SignallingFileIo : public host::SystemFileIo {
 public:
  explicit SignallingFileIo(int signal) : signal_(signal) {}
  int Write(int handle, std::string_view bytes) override {
    if (const int s = std::exchange(signal_, 0)) raise(s);
    return SystemFileIo::Write(handle, bytes);
  }

 private:
  int signal_;
};

struct RunResult {
  int exitCode = -1;  // when it exited
  int signal = 0;     // when a signal ended it
  // What the window showed before each step.
  std::vector<ScreenText> shownBeforeStep;
};

// Row `row` (1-based) of a screen's text.
std::string Row(const ScreenText& screen, int row) {
  return screen.substr(static_cast<std::size_t>(row - 1) * screen::kColumns, screen::kColumns);
}

// Runs the program in a child process on the scripted window console, in
// `dir`; with `signalInSave`, that signal comes at the first write of a
// form file.
RunResult RunInWindow(const std::filesystem::path& dir, std::deque<Step> steps,
                      int signalInSave = 0) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    try {
      // No core file from the signals that would leave one.
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      if (!LoadSdl(nullptr)) _exit(89);
      SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) _exit(90);
      auto* backend = new ScriptedWindowBackend(std::move(steps), fds[1]);
      std::string why;
      if (!backend->Open(&why)) _exit(91);
      auto* console = new screen::Console(std::unique_ptr<screen::ConsoleBackend>(backend));
      static screen::ConsoleBinding binding(*console);
      static SignallingFileIo systemFiles(signalInSave);
      static const app::FormFileIo formFileIo{systemFiles, dir.string()};
      console->SetEndHook([] { app::SaveMarkedFormsUnattended(formFileIo); });
      app::RunProgram(formFileIo);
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
      {KeyDown(SDLK_DOWN)}, {KeyDown(SDLK_DOWN)},   {KeyDown(SDLK_RETURN)},
      Typed("zork"),        {KeyDown(SDLK_RETURN)}, Typed("ann smith"),
  };
}

TEST_F(WindowRunTest, ATypedRunReachesTheSavingScreenAndWritesTheForm) {
  std::deque<Step> steps = FillTheRipForm();
  steps.push_back({KeyDown(SDLK_ESCAPE)});  // back to the menu
  steps.push_back({KeyDown(SDLK_ESCAPE)});  // leave: the saving screen
  steps.push_back(Typed(" "));              // and the key that ends it
  steps.push_back({KeyDown(SDLK_SPACE)});   // a key on the credit, which the window keeps
  RunResult r = RunInWindow(dir_, steps);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_EQ(r.shownBeforeStep.size(), steps.size());
  // The credit was in the window when the run had ended.
  const ScreenText& credit = r.shownBeforeStep.back();
  EXPECT_EQ(Row(credit, 1).substr(19, 41), "qel zentrik '97 v1.0 was coded for qel by")
      << Row(credit, 1);
  // The window showed the saving screen before the key that ended it.
  const ScreenText& saving = r.shownBeforeStep[steps.size() - 2];
  EXPECT_EQ(Row(saving, 21).substr(14, 19), "saving: rip_app.qel") << Row(saving, 21);
  EXPECT_NE(Row(saving, 23).find("press space to return to operating system"), std::string::npos)
      << Row(saving, 23);
  EXPECT_EQ(Names(), std::vector<std::string>{"rip_app.qel"});
  EXPECT_EQ(Read("rip_app.qel"), support::ExpectedArtistFile({"zork", "ann smith"}));
}

TEST_F(WindowRunTest, ClosingTheWindowInAFieldSavesTheMarkedFormAndEndsWithZero) {
  std::deque<Step> steps = FillTheRipForm();
  steps.push_back({Quit()});
  RunResult r = RunInWindow(dir_, steps);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 0);
  // Closed while the form, typed into, was in the window.
  ASSERT_EQ(r.shownBeforeStep.size(), steps.size());
  EXPECT_NE(Row(r.shownBeforeStep.back(), 4).find("[ann smith"), std::string::npos)
      << Row(r.shownBeforeStep.back(), 4);
  EXPECT_EQ(Names(), std::vector<std::string>{"rip_app.qel"});
  EXPECT_EQ(Read("rip_app.qel"), support::ExpectedArtistFile({"zork", "ann smith"}));
}

class WindowEndRequestTest : public WindowRunTest, public ::testing::WithParamInterface<int> {};

TEST_P(WindowEndRequestTest, AnEndRequestSavesTheMarkedFormAndEndsAsTheSignalDoes) {
  const int signal = GetParam();
  std::deque<Step> steps = FillTheRipForm();
  steps.push_back(Step(signal));
  RunResult r = RunInWindow(dir_, steps);
  EXPECT_EQ(r.signal, signal);
  EXPECT_EQ(Read("rip_app.qel"), support::ExpectedArtistFile({"zork", "ann smith"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowEndRequestTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// A signal, and whether the marked form is written before the run ends.
struct SignalCase {
  int signal;
  bool savesForm;
};

std::string SignalCaseName(const ::testing::TestParamInfo<SignalCase>& info) {
  return sigabbrev_np(info.param.signal);
}

class WindowSignalInSaveTest : public WindowRunTest,
                               public ::testing::WithParamInterface<SignalCase> {};

// The old form file stands; a signal comes once its replacement is begun.
TEST_P(WindowSignalInSaveTest, NoTemporaryFileOutlivesTheRun) {
  const SignalCase c = GetParam();
  const std::string oldForm = "the old rip form\r\n";
  std::ofstream(dir_ / "rip_app.qel", std::ios::binary) << oldForm;
  std::deque<Step> steps = FillTheRipForm();
  steps.push_back({KeyDown(SDLK_ESCAPE)});  // back to the menu
  steps.push_back({KeyDown(SDLK_ESCAPE)});  // leave: the saving screen writes
  RunResult r = RunInWindow(dir_, steps, c.signal);
  EXPECT_EQ(r.signal, c.signal);
  EXPECT_EQ(Names(), std::vector<std::string>{"rip_app.qel"});
  EXPECT_EQ(Read("rip_app.qel"),
            c.savesForm ? support::ExpectedArtistFile({"zork", "ann smith"}) : oldForm);
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowSignalInSaveTest,
                         ::testing::Values(SignalCase{SIGINT, true}, SignalCase{SIGTERM, true},
                                           SignalCase{SIGQUIT, false}, SignalCase{SIGSEGV, false},
                                           SignalCase{SIGABRT, false}),
                         SignalCaseName);

TEST_F(WindowRunTest, ClosingTheWindowInTheMenuWithNothingMarkedWritesNothing) {
  RunResult r = RunInWindow(dir_, {{KeyDown(SDLK_DOWN)}, {Quit()}});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_TRUE(Names().empty());
}

// The same signal mid-form in the terminal (the real program on a
// pseudo-terminal) and in the window: the same end, the same files.
class BothBackendsSignalTest : public WindowRunTest,
                               public ::testing::WithParamInterface<SignalCase> {};

TEST_P(BothBackendsSignalTest, TheRunEndsTheSameWayWithTheSameFiles) {
  const int signal = GetParam().signal;
  std::deque<Step> steps = FillTheRipForm();
  steps.push_back(Step(signal));
  const RunResult window = RunInWindow(dir_, steps);

  support::ScratchDir terminalDir;
  ASSERT_FALSE(terminalDir.path().empty()) << "no scratch directory";
  support::RunOptions options;
  options.workDir = terminalDir.path();
  options.beforeExec = [] {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
  };
  support::AppSession app(options);
  ASSERT_TRUE(app.AwaitText(4, 17, "ans> ··")) << app.Text(1, 17, 80);
  app.Type(std::string(support::kDownKey) + std::string(support::kDownKey));
  ASSERT_TRUE(app.AwaitText(4, 19, "rip>")) << app.Text(1, 19, 80);
  app.Type(support::kEnterKey);
  app.Type("zork\rann smith");
  ASSERT_TRUE(app.AwaitCondition([&] {
    return app.Text(1, 4, 80).find("ann smith") != std::string::npos;
  })) << app.Text(1, 4, 80);
  app.Signal(signal);
  const std::optional<int> status = app.AwaitEnd();
  ASSERT_TRUE(status) << "the terminal run did not end";

  ASSERT_TRUE(WIFSIGNALED(*status)) << *status;
  EXPECT_EQ(WTERMSIG(*status), signal);
  EXPECT_EQ(window.signal, WTERMSIG(*status));
  EXPECT_EQ(window.exitCode, -1) << "the window exited instead";
  EXPECT_EQ(Names(), terminalDir.Names());
  if (GetParam().savesForm) {
    ASSERT_EQ(terminalDir.Names(), std::vector<std::string>{"rip_app.qel"});
    EXPECT_EQ(terminalDir.Read("rip_app.qel"), support::ExpectedArtistFile({"zork", "ann smith"}));
    EXPECT_EQ(Read("rip_app.qel"), terminalDir.Read("rip_app.qel"));
  } else {
    EXPECT_TRUE(terminalDir.Names().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Signals, BothBackendsSignalTest,
                         ::testing::Values(SignalCase{SIGHUP, true}, SignalCase{SIGTERM, true},
                                           SignalCase{SIGINT, true}, SignalCase{SIGQUIT, false},
                                           SignalCase{SIGUSR1, false}),
                         SignalCaseName);

}  // namespace
}  // namespace window
