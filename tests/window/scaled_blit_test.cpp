#include "window/scaled_blit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "paint_picture.h"

namespace window {
namespace {

TEST(PlacePicture, WholeMultiplesCentredWhereThereIsRoomElseTheWholePictureScaledDown) {
  struct Case {
    PictureSize window;
    PicturePlace place;
  };
  const Case cases[] = {
      {{720, 400}, {0, 0, 720, 400}},
      {{1440, 800}, {0, 0, 1440, 800}},
      {{1500, 900}, {30, 50, 1440, 800}},
      {{2200, 1300}, {20, 50, 2160, 1200}},
      {{1439, 1000}, {359, 300, 720, 400}},
      {{500, 300}, {0, 11, 500, 277}},  // too small: scaled down, nothing cut
      {{900, 300}, {180, 0, 540, 300}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlacePicture(c.window, false), c.place) << c.window.width << "x" << c.window.height;
  }
}

constexpr std::uint32_t kUntouched = 0x12345678;

struct Window {
  explicit Window(PictureSize size) : pixels(std::size_t(size.width) * size.height, kUntouched) {
    out.pixels = reinterpret_cast<std::uint8_t*>(pixels.data());
    out.pitch = size.width * 4;
    out.size = size;
    out.layout = {16, 8, 0, 0xFF000000};
  }
  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * out.size.width + x]; }
  std::vector<std::uint32_t> pixels;
  WindowPixels out;
};

TEST(BlitScaled, DrawsOnlyTheChangedCellAtItsScaledPlace) {
  vga::VgaImage image;
  std::memset(image.rgba.data(), 0, image.rgba.size());
  Paint(image, 9, 16, 0xAA, 0x55, 0x00);   // the top left pixel of cell (2, 2)
  Paint(image, 17, 31, 0x00, 0x00, 0xAA);  // its bottom right pixel
  Window w({1500, 900});
  const PictureScaling scaling = ScalePicture(w.out.size, false);
  const PicturePlace drawn = BlitScaled(image, {9, 16, 9, 16}, scaling, w.out);
  EXPECT_EQ(drawn, (PicturePlace{30 + 18, 50 + 32, 18, 32}));
  for (int y = 0; y < 900; ++y) {
    for (int x = 0; x < 1500; ++x) {
      const bool inside = x >= drawn.x && x < drawn.x + 18 && y >= drawn.y && y < drawn.y + 32;
      std::uint32_t expected = inside ? 0xFF000000 : kUntouched;
      if (inside && x < drawn.x + 2 && y < drawn.y + 2) expected = 0xFFAA5500;
      if (inside && x >= drawn.x + 16 && y >= drawn.y + 30) expected = 0xFF0000AA;
      ASSERT_EQ(w.At(x, y), expected) << "at " << x << ", " << y;
    }
  }
}

TEST(BlitScaled, ScaledDownTheWholePictureFillsItsPlaceAndNothingElse) {
  vga::VgaImage image;
  for (int y = 0; y < vga::kImageHeight; ++y) {
    for (int x = 0; x < vga::kImageWidth; ++x) Paint(image, x, y, 0xFF, 0xFF, 0x55);
  }
  Window w({500, 300});
  const PictureScaling scaling = ScalePicture(w.out.size, false);
  const PicturePlace& place = scaling.place;
  EXPECT_EQ(BlitScaled(image, vga::kWholePicture, scaling, w.out), place);
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 500; ++x) {
      const bool inside = y >= place.y && y < place.y + place.height;
      ASSERT_EQ(w.At(x, y), inside ? 0xFFFFFF55 : kUntouched) << "at " << x << ", " << y;
    }
  }
}

TEST(ClearPixels, MakesTheWholeWindowOpaqueBlack) {
  Window w({30, 20});
  ClearPixels(w.out);
  for (std::uint32_t p : w.pixels) ASSERT_EQ(p, 0xFF000000u);
}

}  // namespace
}  // namespace window
