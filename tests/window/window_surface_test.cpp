// The window's own pixels under SDL's dummy video driver at a 4:3
// monitor's aspect: the picture goes into the window's surface, the
// stretched rows where they fall, and after a resize to a size that is no
// whole multiple it is drawn anew, centred on black.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "dummy_video_test.h"
#include "paint_picture.h"
#include "window/sdl_display.h"

namespace window {
namespace {

using WindowSurfaceTest = DummyVideoTest;

// The window's pixels, as the window system takes them.
struct Surface {
  explicit Surface(const SdlDisplay& display)
      : surface(SDL_GetWindowSurface(SDL_GetWindowFromID(display.WindowId()))) {}
  Uint32 At(int x, int y) const {
    Uint32 p = 0;
    std::memcpy(&p, static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4,
                4);
    return p;
  }
  Uint32 Colour(std::uint8_t r, std::uint8_t g, std::uint8_t b) const {
    return SDL_MapRGB(surface->format, r, g, b);
  }
  SDL_Surface* surface;
};

TEST_F(WindowSurfaceTest, TheFourToThreePictureGoesToTheWindowsOwnPixelsAtAnySize) {
  SdlDisplay display;
  std::string why;
  ASSERT_TRUE(display.Open(true, &why)) << why;
  vga::VgaImage image;
  Paint(image, vga::kWholePicture, 0x00, 0x00, 0xAA);
  Paint(image, {0, 384, 720, 16}, 0xAA, 0x00, 0x00);  // the bottom row of cells
  display.Show(image, vga::kWholePicture);
  {
    Surface s(display);
    ASSERT_EQ(s.surface->w, 720);
    ASSERT_EQ(s.surface->h, 540);
    const Uint32 blue = s.Colour(0x00, 0x00, 0xAA), red = s.Colour(0xAA, 0x00, 0x00);
    // Line 384 is the first on row 519 (384 * 540 / 400 = 518.4, rounded up).
    EXPECT_EQ(s.At(0, 0), blue);
    EXPECT_EQ(s.At(719, 518), blue);
    EXPECT_EQ(s.At(0, 519), red);
    EXPECT_EQ(s.At(719, 539), red);
  }

  // 1000x700 holds the picture once, 140 and 80 pixels in from the edges.
  SDL_SetWindowSize(SDL_GetWindowFromID(display.WindowId()), 1000, 700);
  display.Resized();
  {
    Surface s(display);
    ASSERT_EQ(s.surface->w, 1000);
    ASSERT_EQ(s.surface->h, 700);
    const Uint32 blue = s.Colour(0x00, 0x00, 0xAA), red = s.Colour(0xAA, 0x00, 0x00);
    const Uint32 black = s.Colour(0, 0, 0);
    EXPECT_EQ(s.At(0, 0), black);
    EXPECT_EQ(s.At(139, 80), black);
    EXPECT_EQ(s.At(140, 80), blue);
    EXPECT_EQ(s.At(859, 80 + 518), blue);
    EXPECT_EQ(s.At(859, 80 + 539), red);
    EXPECT_EQ(s.At(860, 80 + 539), black);
    EXPECT_EQ(s.At(140, 80 + 540), black);

    // A changed cell alone: the cell at (1, 1) turns yellow, nothing else.
    Paint(image, {0, 0, 9, 16}, 0xFF, 0xFF, 0x55);
    display.Show(image, {0, 0, 9, 16});
    const Uint32 yellow = s.Colour(0xFF, 0xFF, 0x55);
    EXPECT_EQ(s.At(140, 80), yellow);
    EXPECT_EQ(s.At(148, 80 + 21), yellow);  // line 15 is on row 21 alone
    EXPECT_EQ(s.At(149, 80), blue);
    EXPECT_EQ(s.At(140, 80 + 22), blue);
  }
}

}  // namespace
}  // namespace window
