// The blit into the window's surface: the picture's place at every window
// size and at a 4:3 monitor's stretch, which picture row and column each
// window pixel shows, and a changed cell drawn where its pixels fall.

#include "window/scaled_blit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "paint_picture.h"

namespace window {
namespace {

TEST(PlacePicture, WholeMultiplesCentredWhereThereIsRoomElseTheWholePictureScaledDown) {
  struct Case {
    PictureSize window;
    PicturePlace place;
  };
  // The picture is 720x400. A window of 1500x900 holds it twice over, and the spare 60 columns and
  // 100 rows are halved into margins of 30 and 50. At 1439 wide, one pixel short of double, it
  // stays single, at (1439 - 720) / 2 = 359 rounded down. At 500x300 the width decides: 400 * 500
  // / 720 is 277 whole rows, with 11 above.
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

// Put in every pixel before a blit. Its top byte is 0x12 and drawn pixels have 0xFF there, so the
// two cannot be confused.
constexpr std::uint32_t kUntouched = 0x12345678;

// A window's pixels in plain memory. `out` points into `pixels`, so a copy of this struct would
// still draw into the original's buffer.
struct Window {
  explicit Window(PictureSize size) : pixels(std::size_t(size.width) * size.height, kUntouched) {
    out.pixels = reinterpret_cast<std::uint8_t*>(pixels.data());
    // The pitch is in bytes: four for each pixel, with no padding at the end of a row. At() relies
    // on this when it indexes by width.
    out.pitch = size.width * 4;
    out.size = size;
    // Red is shifted by 16, green by 8 and blue by 0, and the last value sets the opaque bits: AA,
    // 55, 00 becomes 0xFFAA5500.
    out.layout = {16, 8, 0, 0xFF000000};
  }
  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * out.size.width + x]; }
  std::vector<std::uint32_t> pixels;
  WindowPixels out;
};

TEST(BlitScaled, DrawsOnlyTheChangedCellAtItsScaledPlace) {
  vga::VgaImage image;
  // This zeroes the picture's alpha bytes as well, yet the cell's black is expected as 0xFF000000:
  // the opaque bits come from the window's layout and not from the picture.
  std::memset(image.rgba.data(), 0, image.rgba.size());
  Paint(image, 9, 16, 0xAA, 0x55, 0x00);   // the top left pixel of cell (2, 2)
  Paint(image, 17, 31, 0x00, 0x00, 0xAA);  // its bottom right pixel
  Window w({1500, 900});
  const PictureScaling scaling = ScalePicture(w.out.size, false);
  const PicturePlace drawn = BlitScaled(image, {9, 16, 9, 16}, scaling, w.out);
  // Everything is doubled and moved by the margins: the cell at (9, 16) lands at (30 + 18, 50 +
  // 32), and its 9x16 pixels cover 18x32.
  EXPECT_EQ(drawn, (PicturePlace{30 + 18, 50 + 32, 18, 32}));
  for (int y = 0; y < 900; ++y) {
    for (int x = 0; x < 1500; ++x) {
      const bool inside = x >= drawn.x && x < drawn.x + 18 && y >= drawn.y && y < drawn.y + 32;
      std::uint32_t expected = inside ? 0xFF000000 : kUntouched;
      // One picture pixel covers a 2x2 block. The cell's last pixel, 8 across and 15 down,
      // therefore starts at (16, 30) within the cell.
      if (inside && x < drawn.x + 2 && y < drawn.y + 2) expected = 0xFFAA5500;
      if (inside && x >= drawn.x + 16 && y >= drawn.y + 30) expected = 0xFF0000AA;
      // ASSERT stops at the first wrong pixel; EXPECT could print a message for each of the
      // 1,350,000.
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
      // Only y needs a test, as the place {0, 11, 500, 277} spans the full width. The picture has
      // a single colour, so this checks which pixels are covered, not which source pixel each one
      // shows.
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

// At 4:3 and at sizes that are no whole multiple.

TEST(PlacePicture, AtFourToThreeWholeMultiplesOf720x540ElseScaledDownWhole) {
  struct Case {
    PictureSize window;
    PicturePlace place;
  };
  // The unit is now 720x540. At 1920x1080 it fits twice as 1440x1080, with 480 spare columns
  // halved to 240. At 720x400 the height decides: 400 * 4 / 3 is 533 whole columns, with 93 to the
  // left. At 719x540 the width gives 539 rows, and half of the one spare row rounds down to 0.
  const Case cases[] = {
      {{720, 540}, {0, 0, 720, 540}},       {{1440, 1080}, {0, 0, 1440, 1080}},
      {{1920, 1080}, {240, 0, 1440, 1080}}, {{1000, 700}, {140, 80, 720, 540}},
      {{720, 400}, {93, 0, 533, 400}},  // too low for 540 lines: scaled down, nothing cut
      {{500, 300}, {50, 0, 400, 300}},      {{719, 540}, {0, 0, 719, 539}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlacePicture(c.window, true), c.place) << c.window.width << "x" << c.window.height;
  }
}

TEST(ScalePicture, AtFourToThreeEveryScanLineIsShownOnceOrTwiceInOrder) {
  // At exactly 720x540 the columns map one to one and only the rows are stretched.
  const PictureScaling s = ScalePicture({720, 540}, true);
  ASSERT_EQ(s.sourceRow.size(), 540u);
  ASSERT_EQ(s.sourceColumn.size(), 720u);
  for (int x = 0; x < 720; ++x) {
    ASSERT_EQ(s.sourceColumn[x], x);
  }
  // Counts the window rows that show each scan line, so its size is the number of different lines
  // shown.
  std::map<int, int> times;
  for (std::size_t i = 0; i < s.sourceRow.size(); ++i) {
    if (i > 0) {
      ASSERT_GE(s.sourceRow[i], s.sourceRow[i - 1]) << "row " << i;
    }
    ++times[s.sourceRow[i]];
  }
  // 400 lines on 540 rows: 140 of them twice, none left out.
  ASSERT_EQ(times.size(), 400u);
  int twice = 0;
  for (auto [line, count] : times) {
    ASSERT_TRUE(count == 1 || count == 2) << "line " << line << " shown " << count << " times";
    twice += count == 2;
  }
  // With 400 lines shown once or twice on 540 rows, the surplus of 540 - 400 is the number shown
  // twice.
  EXPECT_EQ(twice, 140);
}

TEST(ScalePicture, ScaledDownTheMapsStillReachTheLastColumnAndRow) {
  // The width limits the picture with square pixels (500x277) and the height limits the 4:3 one
  // (400x300), so both ways of scaling down are tried.
  for (bool monitorAspect : {false, true}) {
    SCOPED_TRACE(monitorAspect ? "4:3" : "square pixels");
    const PictureScaling s = ScalePicture({500, 300}, monitorAspect);
    ASSERT_FALSE(s.sourceRow.empty());
    EXPECT_EQ(s.sourceColumn.front(), 0);
    EXPECT_EQ(s.sourceRow.front(), 0);
    // The bottom row of cells (scan lines 384-399) and the last column's
    // cell (pixels 711-719) are on the window.
    EXPECT_GE(s.sourceRow.back(), 384);
    EXPECT_GE(s.sourceColumn.back(), 711);
  }
}

TEST(BlitScaled, AtFourToThreeACellGoesToTheRowsItsScanLinesFallOn) {
  vga::VgaImage image;
  std::memset(image.rgba.data(), 0, image.rgba.size());
  Paint(image, 9, 16, 0xAA, 0x55, 0x00);   // the top left pixel of cell (2, 2)
  Paint(image, 17, 31, 0x00, 0x00, 0xAA);  // its bottom right pixel
  constexpr std::uint32_t kUntouched = 0x12345678;
  const PictureSize size{720, 540};
  std::vector<std::uint32_t> pixels(std::size_t(size.width) * size.height, kUntouched);
  WindowPixels out{
      reinterpret_cast<std::uint8_t*>(pixels.data()), size.width * 4, size, {16, 8, 0, 0xFF000000}};
  // Scan lines 16-31 fall on rows 22-43 (row r shows line r * 400 / 540):
  // line 16 on row 22 alone, line 31 on rows 42 and 43.
  const PicturePlace drawn = BlitScaled(image, {9, 16, 9, 16}, ScalePicture(size, true), out);
  EXPECT_EQ(drawn, (PicturePlace{9, 22, 9, 22}));
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const bool inside = x >= 9 && x < 18 && y >= 22 && y < 44;
      std::uint32_t expected = inside ? 0xFF000000 : kUntouched;
      if (x == 9 && y == 22) expected = 0xFFAA5500;
      if (x == 17 && (y == 42 || y == 43)) expected = 0xFF0000AA;
      ASSERT_EQ(pixels[std::size_t(y) * size.width + x], expected) << "at " << x << ", " << y;
    }
  }
}

TEST(ClearPixels, LeavesThePlaceOfThePictureAsItIs) {
  constexpr std::uint32_t kUntouched = 0x12345678;
  const PictureSize size{30, 20};
  std::vector<std::uint32_t> pixels(std::size_t(size.width) * size.height, kUntouched);
  WindowPixels out{
      reinterpret_cast<std::uint8_t*>(pixels.data()), size.width * 4, size, {16, 8, 0, 0xFF000000}};
  ClearPixels(out, {5, 4, 10, 6});
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      // The kept place ends before x + width and y + height: columns 5 to 14 and rows 4 to 9.
      const bool kept = x >= 5 && x < 15 && y >= 4 && y < 10;
      ASSERT_EQ(pixels[std::size_t(y) * size.width + x], kept ? kUntouched : 0xFF000000u)
          << "at " << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace window
