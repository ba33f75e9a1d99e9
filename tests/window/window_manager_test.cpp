// The window under a real window manager (openbox, which frames windows
// and states the desktop's usable area and each frame by EWMH) on a
// private 1920x1080 Xvfb: at 4:3 the window opens with its frame inside the
// usable area, and made smaller than the picture it shows the whole screen,
// scaled down or kept at the picture's size, never a part of it.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "desktop_capture.h"
#include "sdl_events.h"
#include "support/private_x_server.h"

namespace window {
namespace {

using namespace std::chrono_literals;
using support::PrivateXServer;

// openbox on the server, for as long as it lives.
class PrivateWindowManager {
 public:
  explicit PrivateWindowManager(const std::string& display) {
    pid_ = fork();
    if (pid_ == 0) {
      setenv("DISPLAY", display.c_str(), 1);
      execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PrivateWindowManager() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  PrivateWindowManager(const PrivateWindowManager&) = delete;
  PrivateWindowManager& operator=(const PrivateWindowManager&) = delete;

 private:
  pid_t pid_ = -1;
};

// Waits up to `time` for `done`, looking every 20 ms.
template <typename Done>
bool Within(std::chrono::milliseconds time, Done done) {
  for (auto until = std::chrono::steady_clock::now() + time;
       std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms)) {
    if (done()) return true;
  }
  return done();
}

std::string Describe(const ScreenRect& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + " at " + std::to_string(r.x) +
         "," + std::to_string(r.y);
}

TEST(WindowManager, AtFourToThreeTheFrameStaysOnTheUsableAreaAndASmallWindowShowsEveryRow) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  if (access("/usr/bin/openbox", X_OK) != 0) GTEST_SKIP() << "openbox is not installed";
  PrivateXServer server("1920x1080x24");
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  DesktopClient desktop(server.display());
  ASSERT_TRUE(desktop.connected());
  PrivateWindowManager manager(server.display());
  if (!Within(5000ms, [&] { return desktop.WindowManagerRuns() && desktop.WorkArea(); })) {
    GTEST_SKIP() << "openbox did not start on " << server.display();
  }
  ProgramInWindow program(server.display(), true, {{KeyDown(SDLK_DOWN)}});
  const std::optional<screen::Snapshot> menu = program.NextKeyWait();
  ASSERT_TRUE(menu) << "the program did not get to its menu";
  unsigned long window = 0;
  std::optional<FrameExtents> frame;
  // The frame is stated once the window manager has framed the window.
  ASSERT_TRUE(Within(5000ms, [&] {
    window = desktop.ProgramWindow();
    return window != 0 && (frame = desktop.Frame(window)).has_value();
  })) << "the window manager did not frame the window";

  const ScreenRect usable = *desktop.WorkArea();
  const ScreenRect inside = desktop.Place(window);
  const ScreenRect framed{inside.x - frame->left, inside.y - frame->top,
                          inside.width + frame->left + frame->right,
                          inside.height + frame->top + frame->bottom};
  SCOPED_TRACE("usable " + Describe(usable) + ", window " + Describe(inside) + ", framed " +
               Describe(framed));
  EXPECT_GT(frame->top, 0) << "openbox gives a title bar";
  EXPECT_GE(framed.x, usable.x);
  EXPECT_GE(framed.y, usable.y);
  EXPECT_LE(framed.x + framed.width, usable.x + usable.width);
  EXPECT_LE(framed.y + framed.height, usable.y + usable.height);
  // A whole multiple of 720x540: the picture unscaled but for it.
  EXPECT_EQ(inside.width * 540, inside.height * 720);
  EXPECT_EQ(MatchCells(desktop.Capture(window), *menu, true).Share(), 1.0);

  // Smaller than the picture: the window manager keeps the window's
  // minimum size, or the window shows the whole picture scaled down.
  const Capture small = ResizeAndCapture(desktop, program, window, 500, 300);
  ASSERT_TRUE(small.shown) << "the program stopped after the resize";
  SCOPED_TRACE("resized to " + std::to_string(small.image.width) + "x" +
               std::to_string(small.image.height));
  EXPECT_TRUE((small.image.width == 500 && small.image.height == 300) ||
              (small.image.width >= 720 && small.image.height >= 540));
  ExpectTheFontsGlyphs(small.image, *small.shown, true, true);
}

}  // namespace
}  // namespace window
