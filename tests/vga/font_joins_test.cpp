// The line-drawing glyphs of the font join their neighbours: every stroke
// runs to the cell's edge, at the same place as the plain lines', so that
// frames drawn from them close up.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "support/test_case.h"
#include "vga/cp437_font.h"

namespace vga {
namespace {

// Which strokes leave a glyph: up, down, left, right; 's' single, 'd'
// double, '.' none.
const support::TestCase<std::uint8_t, std::string_view> kBoxGlyphs[] = {
    {0xB3, "ss.."}, {0xB4, "sss."}, {0xB5, "ssd."}, {0xB6, "dds."}, {0xB7, ".ds."}, {0xB8, ".sd."},
    {0xB9, "ddd."}, {0xBA, "dd.."}, {0xBB, ".dd."}, {0xBC, "d.d."}, {0xBD, "d.s."}, {0xBE, "s.d."},
    {0xBF, ".ss."}, {0xC0, "s..s"}, {0xC1, "s.ss"}, {0xC2, ".sss"}, {0xC3, "ss.s"}, {0xC4, "..ss"},
    {0xC5, "ssss"}, {0xC6, "ss.d"}, {0xC7, "dd.s"}, {0xC8, "d..d"}, {0xC9, ".d.d"}, {0xCA, "d.dd"},
    {0xCB, ".ddd"}, {0xCC, "dd.d"}, {0xCD, "..dd"}, {0xCE, "dddd"}, {0xCF, "s.dd"}, {0xD0, "d.ss"},
    {0xD1, ".sdd"}, {0xD2, ".dss"}, {0xD3, "d..s"}, {0xD4, "s..d"}, {0xD5, ".s.d"}, {0xD6, ".d.s"},
    {0xD7, "ddss"}, {0xD8, "ssdd"}, {0xD9, "s.s."}, {0xDA, ".s.s"},
};

std::uint8_t TopRow(std::uint8_t glyph) {
  return kCp437Font[glyph][0];
}
std::uint8_t BottomRow(std::uint8_t glyph) {
  return kCp437Font[glyph][kGlyphHeight - 1];
}

// The column's pixels, top to bottom, one bit each.
std::uint16_t Column(std::uint8_t glyph, int x) {
  std::uint16_t bits = 0;
  for (int y = 0; y < kGlyphHeight; ++y) {
    if ((kCp437Font[glyph][y] & (0x80 >> x)) != 0) bits |= static_cast<std::uint16_t>(1 << y);
  }
  return bits;
}

TEST(Cp437Font, BoxDrawingStrokesReachTheEdgesWhereThePlainLinesDo) {
  // The plain lines define where strokes cross the edges.
  const std::uint8_t singleVertical = TopRow(0xB3), doubleVertical = TopRow(0xBA);
  const std::uint16_t singleHorizontal = Column(0xC4, 0), doubleHorizontal = Column(0xCD, 0);
  ASSERT_NE(singleVertical, 0);
  ASSERT_NE(doubleVertical, 0);
  ASSERT_NE(singleHorizontal, 0);
  ASSERT_NE(doubleHorizontal, 0);
  auto vertical = [&](char style) -> std::uint8_t {
    return style == 's' ? singleVertical : style == 'd' ? doubleVertical : 0;
  };
  auto horizontal = [&](char style) -> std::uint16_t {
    return style == 's' ? singleHorizontal : style == 'd' ? doubleHorizontal : 0;
  };
  support::ForEachCase(kBoxGlyphs, [&](std::uint8_t glyph, std::string_view joins) {
    SCOPED_TRACE(std::string(joins));
    EXPECT_EQ(TopRow(glyph), vertical(joins[0]));
    EXPECT_EQ(BottomRow(glyph), vertical(joins[1]));
    EXPECT_EQ(Column(glyph, 0), horizontal(joins[2]));
    EXPECT_EQ(Column(glyph, kGlyphWidth - 1), horizontal(joins[3]));
  });
}

TEST(Cp437Font, BlocksFillTheirPartOfTheCellToTheEdges) {
  // The VGA's half blocks meet at line 7: the upper half is 7 lines, the
  // lower 9, and together they fill the cell without a gap or overlap.
  for (int y = 0; y < kGlyphHeight; ++y) {
    EXPECT_EQ(kCp437Font[0xDB][y], 0xFF) << y;                  // full block
    EXPECT_EQ(kCp437Font[0xDC][y], y >= 7 ? 0xFF : 0x00) << y;  // lower half
    EXPECT_EQ(kCp437Font[0xDF][y], y < 7 ? 0xFF : 0x00) << y;   // upper half
    EXPECT_EQ(kCp437Font[0xDD][y], 0xF0) << y;                  // left half
    EXPECT_EQ(kCp437Font[0xDE][y], 0x0F) << y;                  // right half
  }
}

TEST(Cp437Font, ShadesTileAcrossCellsAboveAndBelow) {
  // A shade's pattern repeats with an even period, so that the last row of
  // one cell runs on into the first row of the next.
  for (std::uint8_t glyph : {0xB0, 0xB1, 0xB2}) {
    for (int y = 0; y + 2 < kGlyphHeight; ++y) {
      EXPECT_EQ(kCp437Font[glyph][y], kCp437Font[glyph][y + 2])
          << "glyph " << std::hex << int(glyph) << std::dec << " row " << y;
    }
    EXPECT_NE(kCp437Font[glyph][0], kCp437Font[glyph][1]);
  }
}

TEST(Cp437Font, BlankGlyphsHaveNoInkAndEveryOtherGlyphHasSome) {
  for (int glyph = 0; glyph < 256; ++glyph) {
    bool ink = false;
    for (std::uint8_t row : kCp437Font[glyph]) ink = ink || row != 0;
    bool blank = glyph == 0x00 || glyph == 0x20 || glyph == 0xFF;
    EXPECT_EQ(ink, !blank) << "glyph " << glyph;
  }
}

}  // namespace
}  // namespace vga
