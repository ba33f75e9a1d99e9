/*
 * Checks how a text screen snapshot becomes pixels and when its blinking parts change. Most tests
 * start from a blank screen, write glyph and attribute bytes into its video memory, render it,
 * then read back single pixels or one line of a cell as a string, '#' for ink and '.' for paper.
 * Columns and rows count from 1 but pixels from 0, so cell (c, r) starts at x = (c - 1) *
 * kCellWidth, y = (r - 1) * kCellHeight. The blink tests tie frame numbers to phases, then phases
 * to pictures.
 */
#include "vga/render_snapshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "cell_pixels.h"
#include "screen/machine.h"
#include "screen/snapshot.h"
#include "support/snapshot_builder.h"
#include "support/test_case.h"

namespace vga {
namespace {

using screen::Rgb8;

// The standard palette's colours as a VGA shows them.
constexpr Rgb8 kBlack{0, 0, 0};
// DAC levels run from 0 to 63 and widen to 0 to 255: level 42 gives 42 * 255 / 63 = 170, and level
// 21 gives 85.
constexpr Rgb8 kBlue{0, 0, 170};
constexpr Rgb8 kBrown{170, 85, 0};
constexpr Rgb8 kLightGrey{170, 170, 170};
constexpr Rgb8 kYellow{255, 255, 85};
constexpr Rgb8 kWhite{255, 255, 255};

// A mode 3 screen: spaces in 07h, the standard palette, the cursor hidden.
screen::Snapshot BlankScreen() {
  return support::FilledSnapshot(' ', 0x07);
}

// A cell is two neighbouring bytes, the glyph and then its attribute. The attribute's low four
// bits pick the foreground, bits 4 to 6 the background, and bit 7 blinks: 1Eh is yellow (14) on
// blue (1).
void Put(screen::Snapshot& s, int column, int row, std::uint8_t glyph, std::uint8_t attr) {
  s.video[screen::CellOffset(column, row)] = glyph;
  s.video[screen::CellOffset(column, row) + 1] = attr;
}

// The phase comes from the caller here, whereas RenderSnapshot(s) takes it from the snapshot's own
// frame.
VgaImage Render(const screen::Snapshot& s, BlinkPhase phase = {}) {
  VgaImage image;
  RenderSnapshot(s, phase, image);
  return image;
}

// A glyph and one of its lines; that line's 9 columns, the 9th included.
using GlyphLine = std::pair<std::uint8_t, int>;

TEST(RenderSnapshot, DrawsTheGlyphRowsWithTheNinthColumnOnlyInTheLineDrawingRange) {
  // From C0h to DFh the 9th column repeats the 8th; elsewhere it is paper. B1h and F1h, on either
  // side of the range, both have lines with ink in the 8th column, so a range drawn too wide fails
  // here.
  const support::TestCase<GlyphLine, std::string> cases[] = {
      {{0x41, 0}, ".........", "A: blank top lines, a peak, 2-pixel strokes"},
      {{0x41, 2}, "...#....."},
      {{0x41, 4}, ".##.##..."},
      {{0x41, 7}, "#######.."},
      {{0x41, 12}, "........."},
      {{0xC4, 6}, ".........", "single horizontal line: joins across the 9th column"},
      {{0xC4, 7}, "#########"},
      {{0xC4, 8}, "........."},
      {{0xC9, 5}, "..#######", "double corner: the joining strokes reach the right edge"},
      {{0xC9, 7}, "..##.####"},
      {{0xC9, 15}, "..##.##.."},
      {{0xB3, 0}, "...##....", "vertical line: reaches top and bottom"},
      {{0xB3, 15}, "...##...."},
      {{0xB1, 0}, ".#.#.#.#.", "shade below C0h: ink in the 8th column, paper in the 9th"},
      {{0xB1, 1}, "#.#.#.#.."},
      {{0xDB, 0}, "#########", "full block: the last of the range, solid"},
      {{0xDB, 15}, "#########"},
      {{0xDC, 6}, ".........", "lower half block"},
      {{0xDC, 7}, "#########"},
      {{0xDF, 6}, "#########", "upper half block"},
      {{0xDF, 7}, "........."},
      {{0xF1, 11}, "########.", "plus-minus: past the range, the 9th column is paper again"},
  };
  // Yellow on blue sets the cell apart from the 07h spaces around it, so a glyph drawn in the
  // wrong cell does not pass.
  support::ExpectAllMatch(cases, [](GlyphLine glyphLine) {
    screen::Snapshot s = BlankScreen();
    Put(s, 10, 5, glyphLine.first, 0x1E);
    return CellLine(Render(s), 10, 5, glyphLine.second, kYellow, kBlue);
  });
}

TEST(RenderSnapshot, BlankGlyphsShowOnlyTheBackground) {
  for (std::uint8_t glyph : {0x00, 0x20, 0xFF}) {
    screen::Snapshot s = BlankScreen();
    Put(s, 1, 1, glyph, 0x1E);
    VgaImage image = Render(s);
    for (int line = 0; line < kCellHeight; ++line) {
      // int() prints the byte as a number; streamed as it is, it would come out as a character.
      EXPECT_EQ(CellLine(image, 1, 1, line, kYellow, kBlue), ".........")
          << "glyph " << int(glyph) << " line " << line;
    }
  }
}

TEST(RenderSnapshot, HorizontalLinesJoinAcrossCellsButLettersStayApart) {
  screen::Snapshot s = BlankScreen();
  for (int c = 1; c <= 3; ++c) Put(s, c, 1, 0xC4, 0x07);
  for (int c = 1; c <= 3; ++c) Put(s, c, 2, 0xB1, 0x07);
  VgaImage image = Render(s);
  // Three cells are 27 pixels, x 0 to 26, and y 7 is the line of C4h that has ink. A gap at x 8,
  // 17 or 26 would mean a 9th column left as paper.
  for (int x = 0; x < 3 * kCellWidth; ++x) {
    EXPECT_EQ(image.Pixel(x, 7), kLightGrey) << "x " << x;
  }
  // The shade's ink in its 8th column does not spill into the 9th.
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(image.Pixel(c * kCellWidth + 7, kCellHeight), kLightGrey);
    EXPECT_EQ(image.Pixel(c * kCellWidth + 8, kCellHeight), kBlack);
  }
}

TEST(RenderSnapshot, ColoursGoThroughTheAttributeControllerAndTheDac) {
  screen::Snapshot s = BlankScreen();
  Put(s, 1, 1, 0xDB, 0x06);  // brown: colour 6 is DAC entry 20, not 6
  Put(s, 2, 1, 0xDB, 0x0F);
  EXPECT_EQ(Render(s).Pixel(0, 0), kBrown);
  EXPECT_EQ(Render(s).Pixel(kCellWidth, 0), kWhite);

  // Entry 6 turns red as a trap: if the attribute's colour number were used as the DAC index
  // directly, the brown cell would show it.
  s.dac[6] = {63, 0, 0};     // not used by any text colour
  s.dac[20] = {10, 32, 63};  // colour 6
  s.dac[63] = {0, 21, 42};   // colour 15
  VgaImage image = Render(s);
  // 10 gives 40.48 and so 40, while 32 gives 129.52 and so 130; cutting off the fraction would
  // give 129.
  EXPECT_EQ(image.Pixel(0, 0), (Rgb8{40, 130, 255}));  // v*255/63 rounded
  EXPECT_EQ(image.Pixel(kCellWidth, 0), (Rgb8{0, 85, 170}));
  EXPECT_EQ(image.Pixel(2 * kCellWidth, 0), kBlack);  // the 07h spaces keep their black
}

TEST(RenderSnapshot, EveryPixelIsOpaque) {
  VgaImage image = Render(BlankScreen());
  // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. ASSERT stops
  // at the first bad pixel instead of reporting thousands.
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) ASSERT_EQ(image.rgba[i], 255) << i;
}

TEST(BlinkPhaseOfFrame, CursorEveryEightFramesBlinkingTextEverySixteen) {
  // The first flag is the cursor, the second the text. Each is on while frame / 8, or frame / 16
  // for text, is even: 24 gives 3 and 1, both off, and 1048 gives 131 and 65, both off again.
  const support::TestCase<std::int64_t, BlinkPhase> cases[] = {
      {0, {true, true}},   {7, {true, true}},    {8, {false, true}},     {15, {false, true}},
      {16, {true, false}}, {23, {true, false}},  {24, {false, false}},   {31, {false, false}},
      {32, {true, true}},  {1024, {true, true}}, {1048, {false, false}},
  };
  support::ExpectAllMatch(cases, BlinkPhaseOfFrame);
}

// What is not on the screen does not blink: the next change comes only from
// what is there, the cursor every 8 frames, blinking text every 16.
TEST(NextBlinkChange, ComesFromWhatIsOnTheScreenOnly) {
  screen::Snapshot still = BlankScreen();
  screen::Snapshot text = BlankScreen();
  Put(text, 5, 5, 'A', 0x87);
  screen::Snapshot cursor = BlankScreen();
  cursor.cursor.shape = 0x0D0E;
  screen::Snapshot both = text;
  both.cursor.shape = 0x0D0E;
  // The answer is a frame strictly after the one asked about, so text at 16 gives 32, not 16. With
  // nothing that blinks there is no next change at all.
  EXPECT_EQ(NextBlinkChange(still, 3), std::nullopt);
  EXPECT_EQ(NextBlinkChange(text, 3), 16);
  EXPECT_EQ(NextBlinkChange(text, 16), 32);
  EXPECT_EQ(NextBlinkChange(cursor, 3), 8);
  EXPECT_EQ(NextBlinkChange(both, 9), 16);

  // Frame 24 is in the dark half of both cycles, yet what is absent counts as shown. Frames that
  // differ only in the phase of something absent therefore give equal phases.
  EXPECT_EQ(ShownBlinkPhase(still, 24), (BlinkPhase{true, true}));
  EXPECT_EQ(ShownBlinkPhase(text, 24), (BlinkPhase{true, false}));
  EXPECT_EQ(ShownBlinkPhase(cursor, 24), (BlinkPhase{false, true}));
  EXPECT_EQ(ShownBlinkPhase(both, 24), (BlinkPhase{false, false}));
}

TEST(RenderSnapshot, BitSevenBlinksTheTextOverADarkBackground) {
  screen::Snapshot s = BlankScreen();
  Put(s, 4, 2, 0xDB, 0x9E);  // blinking yellow on blue, not on light blue
  Put(s, 5, 2, 0xDB, 0x1E);  // steady
  // A full block is all ink, so the text flag alone turns the whole cell from yellow to blue.
  VgaImage shown = Render(s, {true, true});
  VgaImage hidden = Render(s, {true, false});
  for (int line = 0; line < kCellHeight; ++line) {
    EXPECT_EQ(CellLine(shown, 4, 2, line, kYellow, kBlue), "#########") << line;
    EXPECT_EQ(CellLine(hidden, 4, 2, line, kYellow, kBlue), ".........") << line;
    EXPECT_EQ(CellLine(hidden, 5, 2, line, kYellow, kBlue), "#########") << line;
  }
  // The whole picture follows the snapshot's own frame.
  s.frame = 16;
  EXPECT_EQ(RenderSnapshot(s), hidden);
  // Frame 40 has the cursor's flag off (40 / 8 = 5) and the text's on (40 / 16 = 2). It still
  // equals the picture made with both on, because this screen's cursor is hidden.
  s.frame = 40;
  EXPECT_EQ(RenderSnapshot(s), shown);
}

// The cursor's shape; the first and last lines it lights (first > last:
// none).
using LitLines = std::pair<int, int>;

TEST(RenderSnapshot, CursorLightsTheLinesItsShapeNamesInTheForegroundColour) {
  const support::TestCase<std::uint16_t, LitLines> cases[] = {
      {0x0607, {13, 14}, "the CGA underline, moved to the 16-line cell"},
      {0x0D0E, {13, 14}, "mode 3's own underline"},
      {0x0007, {0, 14}, "the CGA block"},
      {0x000F, {0, 15}},
      {0x0F0F, {15, 15}},
      {0x0003, {0, 3}},
      {0x2000, {1, 0}, "the cursor-off bit"},
      {0x2607, {1, 0}},
      {0x0E0D, {1, 0}, "start past end"},
  };
  support::ForEachCase(cases, [](std::uint16_t shape, LitLines lit) {
    screen::Snapshot s = BlankScreen();
    Put(s, 7, 3, 'A', 0x1E);
    s.cursor = {7, 3, shape};
    VgaImage image = Render(s);
    // The same screen without a cursor gives the expected pixels for the lines the cursor leaves
    // alone, so the test need not spell out the letter's shape.
    screen::Snapshot noCursor = s;
    noCursor.cursor.shape = screen::kHiddenCursorShape;
    VgaImage plain = Render(noCursor);
    for (int line = 0; line < kCellHeight; ++line) {
      // With {1, 0} no line meets both conditions, so the whole cell must match the plain one.
      bool lights = line >= lit.first && line <= lit.second;
      std::string expected = lights ? "#########" : CellLine(plain, 7, 3, line, kYellow, kBlue);
      EXPECT_EQ(CellLine(image, 7, 3, line, kYellow, kBlue), expected) << "line " << line;
    }
  });
}

TEST(RenderSnapshot, CursorBlinksAndStaysOnItsOwnCell) {
  screen::Snapshot s = BlankScreen();
  // 9Ch is the blink bit, blue paper (1) and light red ink (12). On a space, any ink seen can only
  // be the cursor's.
  Put(s, 7, 3, ' ', 0x9C);  // blinking text does not hide the cursor
  s.cursor = {7, 3, 0x0D0E};
  VgaImage on = Render(s, {true, false});
  VgaImage off = Render(s, {false, false});
  constexpr Rgb8 kLightRed{255, 85, 85};
  EXPECT_EQ(CellLine(on, 7, 3, 13, kLightRed, kBlue), "#########");
  EXPECT_EQ(CellLine(off, 7, 3, 13, kLightRed, kBlue), ".........");
  // Only that cell changes.
  screen::Snapshot hidden = s;
  hidden.cursor.shape = screen::kHiddenCursorShape;
  VgaImage plain = Render(hidden, {true, false});
  int differing = 0;
  for (int y = 0; y < kImageHeight; ++y) {
    for (int x = 0; x < kImageWidth; ++x) {
      if (on.Pixel(x, y) == plain.Pixel(x, y)) continue;
      ++differing;
      // Column 7, row 3 counted from 1 is cell 6, 2 counted from 0.
      EXPECT_EQ(x / kCellWidth, 6);
      EXPECT_EQ(y / kCellHeight, 2);
    }
  }
  EXPECT_EQ(differing, 2 * kCellWidth);
  EXPECT_EQ(off, plain);
}

}  // namespace
}  // namespace vga
