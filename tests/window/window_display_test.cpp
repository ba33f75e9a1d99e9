// The window on its own under SDL's dummy video driver: the size it opens
// at and keeps, and how long it keeps the final screen.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "dummy_video_test.h"
#include "screen/machine.h"
#include "screen/snapshot.h"
#include "window/sdl_display.h"
#include "window/sdl_library.h"
#include "window/window_console.h"
#include "window/window_size.h"

namespace window {
namespace {

// Checks the real display and backend classes against a live SDL window, reading results back from
// SDL rather than from the classes themselves. The size test opens a display at each aspect and
// resizes it through SDL. The final-screen tests open a backend, show a blank screen, empty SDL's
// event queue, push chosen events and compare the reason the wait reports for ending.
class WindowDisplayTest : public DummyVideoTest {
 protected:
  static PictureSize WindowSize(const SdlDisplay& display) {
    PictureSize size;
    SDL_GetWindowSize(SDL_GetWindowFromID(display.WindowId()), &size.width, &size.height);
    return size;
  }
};

TEST_F(WindowDisplayTest, ItNeverShrinksBelowThePicture) {
  for (bool monitorAspect : {false, true}) {
    SCOPED_TRACE(monitorAspect ? "4:3" : "square pixels");
    SdlDisplay display;
    std::string why;
    ASSERT_TRUE(display.Open(monitorAspect, &why)) << why;
    const PictureSize picture = LogicalPicture(monitorAspect);
    // The dummy desktop is 1024x768: twice the picture does not fit.
    EXPECT_EQ(WindowSize(display), picture);
    // 500x300 is under both pictures, 720x400 and 720x540, in width and height, so the window has
    // to come back at the picture's size.
    SDL_SetWindowSize(SDL_GetWindowFromID(display.WindowId()), 500, 300);
    EXPECT_EQ(WindowSize(display), picture);
    // 900x700 is larger than either picture yet no whole multiple of it, so growth is not tied to
    // multiples.
    SDL_SetWindowSize(SDL_GetWindowFromID(display.WindowId()), 900, 700);
    EXPECT_EQ(WindowSize(display), (PictureSize{900, 700}));
  }
}

SDL_Event EventOfType(Uint32 type) {
  // The braces zero the whole event, so fields a test does not set hold no stray values.
  SDL_Event e{};
  e.type = type;
  return e;
}

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e = EventOfType(SDL_WINDOWEVENT);
  e.window.event = what;
  return e;
}

screen::Snapshot BlankScreen() {
  screen::Snapshot s;
  // Each cell is two bytes, the character and then its attribute; 0x07 is light grey on black.
  for (int i = 0; i < screen::kVideoBytes; i += 2) {
    s.video[i] = ' ';
    s.video[i + 1] = 0x07;
  }
  s.dac = screen::StandardVgaPalette();
  return s;
}

TEST_F(WindowDisplayTest, TheFinalScreenStaysUntilAKeyAClickOrAClose) {
  struct Case {
    const char* what;
    SDL_Event event;
    FinalScreenEnd end;
  };
  const Case cases[] = {
      {"key", EventOfType(SDL_KEYDOWN), FinalScreenEnd::Key},
      {"click", EventOfType(SDL_MOUSEBUTTONDOWN), FinalScreenEnd::Click},
      {"quit", EventOfType(SDL_QUIT), FinalScreenEnd::Close},
      {"close", WindowEvent(SDL_WINDOWEVENT_CLOSE), FinalScreenEnd::Close},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowBackend backend(WindowOptions{});
    std::string why;
    ASSERT_TRUE(backend.Open(&why)) << why;
    backend.Show(BlankScreen());
    // Opening and showing can queue events of their own, and a leftover one could end the wait
    // before the case's event is reached.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // What goes before it does not end the wait.
    SDL_Event before[] = {WindowEvent(SDL_WINDOWEVENT_EXPOSED), EventOfType(SDL_MOUSEMOTION),
                          EventOfType(SDL_KEYUP), c.event};
    // SDL copies each event and hands them out in order, so the ending event comes last.
    for (SDL_Event& e : before) SDL_PushEvent(&e);
    EXPECT_EQ(backend.KeepFinalScreen(kFinalScreenTime), c.end);
  }
}

TEST_F(WindowDisplayTest, WithoutAnythingTheFinalScreenEndsWhenItsTimeIsUp) {
  WindowBackend backend(WindowOptions{});
  std::string why;
  ASSERT_TRUE(backend.Open(&why)) << why;
  backend.Show(BlankScreen());
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // Motion is queued so that TimeUp also shows it was passed over.
  SDL_Event motion = EventOfType(SDL_MOUSEMOTION);
  SDL_PushEvent(&motion);
  EXPECT_EQ(backend.KeepFinalScreen(20'000'000), FinalScreenEnd::TimeUp);
}

}  // namespace
}  // namespace window
