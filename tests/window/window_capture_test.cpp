// The window as the X server shows it, on a private Xvfb without a window
// manager: the menu and a form being filled in, cut into cells at the
// window's scale, are the VGA font's glyphs in each cell's colours, at
// square pixels and stretched to 4:3.

#include <gtest/gtest.h>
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

// The program's window, once it is mapped (it is, by the first wait for a
// key; the loop only covers a server that is slow to say so).
unsigned long WaitForWindow(DesktopClient& desktop) {
  for (int i = 0; i < 100; ++i) {
    if (unsigned long w = desktop.ProgramWindow()) return w;
    std::this_thread::sleep_for(20ms);
  }
  return 0;
}

TEST(WindowCapture, TheMenuAndAFormAreTheFontsGlyphsInTheirCellsColours) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  struct Case {
    bool monitorAspect;
    int width, height;  // on a 1920x1080 screen without a frame: twice the picture
  };
  for (const Case& c : {Case{false, 1440, 800}, Case{true, 1440, 1080}}) {
    SCOPED_TRACE(c.monitorAspect ? "4:3" : "square pixels");
    PrivateXServer server("1920x1080x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    DesktopClient desktop(server.display());
    ASSERT_TRUE(desktop.connected());
    ProgramInWindow program(server.display(), c.monitorAspect,
                            {{KeyDown(SDLK_DOWN), KeyDown(SDLK_DOWN), KeyDown(SDLK_RETURN)},
                             Typed("zork"),
                             {KeyDown(SDLK_RETURN)},
                             Typed("ann smith")});

    const std::optional<screen::Snapshot> menu = program.NextKeyWait();
    ASSERT_TRUE(menu) << "the program did not get to its menu";
    const unsigned long window = WaitForWindow(desktop);
    ASSERT_NE(window, 0u);
    const WindowImage menuImage = desktop.Capture(window);
    ASSERT_EQ(menuImage.width, c.width);
    ASSERT_EQ(menuImage.height, c.height);
    {
      SCOPED_TRACE("the menu");
      ExpectTheFontsGlyphs(menuImage, *menu, c.monitorAspect);
    }

    std::optional<screen::Snapshot> form;
    for (int step = 0; step < 4; ++step) {
      program.GoOn();
      form = program.NextKeyWait();
      ASSERT_TRUE(form) << "the program stopped after step " << step;
    }
    SCOPED_TRACE("the rip form with two fields typed");
    ExpectTheFontsGlyphs(desktop.Capture(window), *form, c.monitorAspect);
  }
}

TEST(WindowCapture, AWindowMadeSmallerThanThePictureShowsAllOfItScaledDown) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  // Without a window manager nothing keeps the window's minimum size.
  for (bool monitorAspect : {false, true}) {
    SCOPED_TRACE(monitorAspect ? "4:3" : "square pixels");
    PrivateXServer server("1920x1080x24");
    ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
    DesktopClient desktop(server.display());
    ASSERT_TRUE(desktop.connected());
    ProgramInWindow program(server.display(), monitorAspect, {{KeyDown(SDLK_DOWN)}});
    ASSERT_TRUE(program.NextKeyWait()) << "the program did not get to its menu";
    const unsigned long window = WaitForWindow(desktop);
    ASSERT_NE(window, 0u);
    const Capture small = ResizeAndCapture(desktop, program, window, 500, 300);
    ASSERT_TRUE(small.shown) << "the program stopped after the resize";
    ASSERT_EQ(small.image.width, 500);
    ASSERT_EQ(small.image.height, 300);
    ExpectTheFontsGlyphs(small.image, *small.shown, monitorAspect, true);
  }
}

}  // namespace
}  // namespace window
