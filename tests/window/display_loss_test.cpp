// The desktop display going away in the middle of a form, under a private
// X server (Xvfb), while the program waits for a key in a field of a marked
// form: the server ends, the program's connection is killed (as xkill
// does), or its window is destroyed by another client. The marked form is
// written and the run ends as on a hang-up, not with Xlib's status 1.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/form_file_io.h"
#include "app/form_files.h"
#include "app/program.h"
#include "host/system_file_io.h"
#include "key_wait_window.h"
#include "program_in_window.h"
#include "sdl_events.h"
#include "support/expected_form_file.h"
#include "support/private_x_server.h"
#include "support/scratch_dir.h"
#include "window/sdl_library.h"
#include "window/window_console.h"

// Last: its macros (None, Bool) clash with names in the headers above.
#include <X11/Xlib.h>

namespace window {
namespace {

using namespace std::chrono_literals;
using support::PrivateXServer;

// The window with a user who types each step once the program waits for a
// key with every key before taken; when the steps are done, `loss` takes
// the display away.
class UserThenLoss : public KeyWaitWindow {
 public:
  UserThenLoss(std::deque<std::vector<SDL_Event>> steps, std::function<void()> loss)
      : KeyWaitWindow(WindowOptions{}), steps_(std::move(steps)), loss_(std::move(loss)) {}

 protected:
  void AtKeyWait() override {
    if (!steps_.empty()) {
      for (SDL_Event& e : steps_.front()) SDL_PushEvent(&e);
      steps_.pop_front();
    } else if (loss_) {
      std::exchange(loss_, nullptr)();
    }
  }

 private:
  std::deque<std::vector<SDL_Event>> steps_;
  std::function<void()> loss_;
};

// The child's exit codes for a setup that failed, before the run.
constexpr int kReturned = 92, kNoOtherClient = 93;

// Another client of `display`: does `act` to every window the program has
// shown (the children of the root: no window manager runs).
void ToEveryWindow(const std::string& display, void (*act)(Display*, Window)) {
  Display* other = XOpenDisplay(display.c_str());
  if (other == nullptr) _exit(kNoOtherClient);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  XQueryTree(other, DefaultRootWindow(other), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count; ++i) act(other, children[i]);
  if (children != nullptr) XFree(children);
  XSync(other, False);
  XCloseDisplay(other);
}

// Runs the program in the window on the server's display, in `dir`, as a
// child process; its wait status, or nothing when it did not end in time.
std::optional<int> RunUntilTheDisplayGoes(const std::filesystem::path& dir,
                                          const PrivateXServer& server,
                                          std::deque<std::vector<SDL_Event>> steps,
                                          std::function<void()> loss) {
  pid_t child = fork();
  if (child == 0) {
    try {
      std::filesystem::current_path(dir);
      const rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      setenv("SDL_VIDEODRIVER", "x11", 1);
      setenv("DISPLAY", server.display().c_str(), 1);
      StartVideoOrExit();
      RunProgramInWindow(new UserThenLoss(std::move(steps), std::move(loss)));
    } catch (...) {
    }
    _exit(kReturned);
  }
  int status = 0;
  for (auto until = std::chrono::steady_clock::now() + 30s;
       std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
    if (waitpid(child, &status, WNOHANG) == child) return status;
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return std::nullopt;
}

std::string Describe(const std::optional<int>& status) {
  if (!status) return "still running";
  if (WIFSIGNALED(*status)) return std::string("died of ") + sigabbrev_np(WTERMSIG(*status));
  return "exited with " + std::to_string(WEXITSTATUS(*status));
}

struct Loss {
  const char* what;
  std::function<void(const PrivateXServer&)> act;
};

TEST(DisplayLossTest, TheDisplayGoingMidFormWritesTheMarkedFormAndEndsAsAHangUp) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  const Loss losses[] = {
      {"the X server ends", [](const PrivateXServer& server) { server.Kill(); }},
      {"the program's connection is killed",
       [](const PrivateXServer& server) {
         ToEveryWindow(server.display(), [](Display* d, Window w) { XKillClient(d, w); });
       }},
      {"the window is destroyed by another client",
       [](const PrivateXServer& server) {
         ToEveryWindow(server.display(), [](Display* d, Window w) { XDestroyWindow(d, w); });
       }},
  };
  for (const Loss& loss : losses) {
    SCOPED_TRACE(loss.what);
    PrivateXServer server;
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    support::ScratchDir dir;
    const std::optional<int> status = RunUntilTheDisplayGoes(
        dir.path(), server,
        {{KeyDown(SDLK_RETURN)}, Typed("zork"), {KeyDown(SDLK_RETURN)}, Typed("ann smith")},
        [&] { loss.act(server); });

    EXPECT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << Describe(status);
    EXPECT_EQ(dir.Read("ans_app.qel"), support::ExpectedArtistFile({"zork", "ann smith"}));
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"ans_app.qel"});
  }
}

}  // namespace
}  // namespace window
