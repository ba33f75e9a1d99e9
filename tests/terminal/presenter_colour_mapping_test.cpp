// From attribute and palette to the colour the terminal is told.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "bytestream/colour_mapping.h"
#include "bytestream/term_grid.h"
#include "screen/machine.h"
#include "support/test_case.h"

namespace bytestream {
namespace {

using support::ExpectAllMatch;
using support::TestCase;

// Level 32 gives 32 * 255 / 63 = 129.5 and level 62 gives 250.95, so dropping the fraction instead
// of rounding would fail those rows with 129 and 250.
TEST(ColourMapping, DacLevels_ScaleToEightBitsRounded) {
  // The red level of a colour whose green is 0 and blue 63.
  const TestCase<std::uint8_t, std::uint8_t> cases[] = {{0, 0},    {1, 4},    {21, 85}, {32, 130},
                                                        {42, 170}, {62, 251}, {63, 255}};
  // Green and blue sit at the two ends of the range, so swapped channels show up as well as a
  // wrong red level.
  support::ForEachCase(cases, [](std::uint8_t level, std::uint8_t eightBit) {
    Rgb8 rgb = ScaleDacColour({level, 0, 63});
    EXPECT_EQ(rgb.red, eightBit);
    EXPECT_EQ(rgb.green, 0);
    EXPECT_EQ(rgb.blue, 255);
  });
}

// A cube entry is 16 + 36 * red + 6 * green + blue, where steps 0 to 5 stand for 0, 95, 135, 175,
// 215 and 255: brown takes steps 3, 1, 0 and so 130. A grey entry is 232 + n for level 8 + 10 * n,
// so 168 is 248. Level 4 lies midway between 0 and 8, and the last row keeps it on the cube's
// black.
TEST(ColourMapping, Palette256_TakesTheNearestCubeOrGreyEntry) {
  const TestCase<Rgb8, std::uint8_t> cases[] = {
      {{0, 0, 0}, 16, "black is the cube's corner, not the themed colour 0"},
      {{255, 255, 255}, 231, "white likewise"},
      {{0, 0, 170}, 19, "the PC's blue: cube (0, 0, 175)"},
      {{170, 85, 0}, 130, "brown: cube (175, 95, 0)"},
      {{255, 85, 85}, 203, "light red: cube (255, 95, 95)"},
      {{85, 255, 255}, 87, "light cyan: cube (95, 255, 255)"},
      {{170, 170, 170}, 248, "light grey: grey 168 is nearer than cube 175"},
      {{85, 85, 85}, 240, "dark grey: grey 88"},
      {{128, 128, 128}, 244, "grey 128 exactly"},
      {{4, 4, 4}, 16, "almost black: black, nearer than grey 8"},
  };
  ExpectAllMatch(cases, NearestPalette256);
}

// Entry 67 is 16 + 36 * 1 + 6 * 2 + 3, a different step in each channel, so a swapped channel
// order cannot pass.
TEST(ColourMapping, Palette256Rgb_IsTheXtermCubeAndGreyRamp) {
  const TestCase<std::uint8_t, Rgb8> cases[] = {{16, {0, 0, 0}},      {17, {0, 0, 95}},
                                                {67, {95, 135, 175}}, {231, {255, 255, 255}},
                                                {232, {8, 8, 8}},     {255, {238, 238, 238}}};
  ExpectAllMatch(cases, Palette256Rgb);
}

TEST(ColourMapping, Ansi16_PutsEachPcColourOnItsAnsiNumber) {
  // PC colour order is BGR (1 blue, 4 red), ANSI order RGB (1 red, 4 blue).
  const std::uint8_t ansiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  std::array<screen::Rgb, 256> dac = screen::StandardVgaPalette();
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE("PC colour " + std::to_string(pc));
    // Runs the whole path from colour number to DAC entry to 8-bit colour to ANSI number. Bits 0
    // and 2 trade places: 6 (110b, brown) becomes 3 (011b), and the bright bit stays.
    EXPECT_EQ(NearestAnsi16(ScaleDacColour(dac[screen::DacIndexOfColour(pc)])), ansiOfPc[pc]);
  }
}

// The midpoint of the PC's greys 85 and 170 is 127.5, which puts 120 with 8 and 130 with 7. Red
// 100 is nearer to 170 than to 0, red 40 nearer to 0.
TEST(ColourMapping, Ansi16_FadedColoursGoToTheNearest) {
  const TestCase<Rgb8, std::uint8_t> cases[] = {{{100, 0, 0}, 1},     {{40, 0, 0}, 0},
                                                {{120, 120, 120}, 8}, {{130, 130, 130}, 7},
                                                {{20, 20, 20}, 0},    {{0, 0, 0}, 0}};
  ExpectAllMatch(cases, NearestAnsi16);
}

// A colour in a mode; its foreground and background parameters.
using SgrIn = std::pair<ColourMode, TermColour>;
using SgrOut = std::pair<std::string, std::string>;

TEST(ColourMapping, SgrParameters_PerMode) {
  const TestCase<SgrIn, SgrOut> cases[] = {
      {{ColourMode::TrueColour, {true, 0, {0, 85, 170}}}, {"38;2;0;85;170", "48;2;0;85;170"}},
      {{ColourMode::Palette256, {false, 19, {}}}, {"38;5;19", "48;5;19"}},
      {{ColourMode::Palette256, {false, 231, {}}}, {"38;5;231", "48;5;231"}},
      {{ColourMode::Ansi16, {false, 0, {}}}, {"30", "40"}},
      {{ColourMode::Ansi16, {false, 4, {}}}, {"34", "44"}},
      {{ColourMode::Ansi16, {false, 7, {}}}, {"37", "47"}},
      {{ColourMode::Ansi16, {false, 8, {}}}, {"90", "100"}},
      {{ColourMode::Ansi16, {false, 12, {}}}, {"94", "104"}},
      {{ColourMode::Ansi16, {false, 15, {}}}, {"97", "107"}},
  };
  // The parameters come without ESC [ and the final m, so a caller can join several in one
  // sequence. In 16 colours the bright half has its own base: 12 is 90 + 4 as foreground and 100 +
  // 4 as background.
  ExpectAllMatch(cases, [](const SgrIn& in) {
    SgrOut params;
    AppendColourParams(params.first, in.second, false, in.first);
    AppendColourParams(params.second, in.second, true, in.first);
    return params;
  });
}

TEST(ColourMapping, Attribute_SplitsIntoForegroundBackgroundAndBlink) {
  std::array<screen::Rgb, 256> dac = screen::StandardVgaPalette();
  // 9Eh is 1 001 1110b: blink, background 1, foreground 14.
  TermCell cell = CellOfAttribute('A', 0x9E, dac, ColourMode::TrueColour);
  EXPECT_EQ(cell.glyph, 'A');
  EXPECT_EQ(cell.fg.rgb, (Rgb8{255, 255, 85}));  // 14 yellow
  EXPECT_EQ(cell.bg.rgb, (Rgb8{0, 0, 170}));     // 1 blue; bit 7 is blink, not bright
  EXPECT_TRUE(cell.blink);
  EXPECT_FALSE(CellOfAttribute('A', 0x1E, dac, ColourMode::TrueColour).blink);
}

TEST(ColourMapping, Attribute_GoesThroughTheAttributeControllerToItsDacEntry) {
  // Colour 6 reads DAC entry 20 and colour 8 entry 56, not entries 6 and 8.
  std::array<screen::Rgb, 256> dac{};
  // Entries 6 and 8 are red decoys: a lookup that used the colour number as the DAC index would
  // give red for both parts.
  dac[6] = {63, 0, 0};
  dac[20] = {0, 63, 0};
  dac[8] = {63, 0, 0};
  dac[56] = {0, 0, 63};
  TermCell cell = CellOfAttribute('x', 0x08 | (6 << 4), dac, ColourMode::TrueColour);
  EXPECT_EQ(cell.fg.rgb, (Rgb8{0, 0, 255}));
  EXPECT_EQ(cell.bg.rgb, (Rgb8{0, 255, 0}));
}

TEST(ColourMapping, BlackPalette_IsBlackInEveryMode) {
  // With all entries zero, attribute 7Fh must not show its white on grey: the colour comes from
  // the palette, not from the attribute's number.
  std::array<screen::Rgb, 256> dac{};
  TermCell truecolour = CellOfAttribute('x', 0x7F, dac, ColourMode::TrueColour);
  EXPECT_EQ(truecolour.fg, (TermColour{true, 0, {0, 0, 0}}));
  EXPECT_EQ(CellOfAttribute('x', 0x7F, dac, ColourMode::Palette256).fg.index, 16);
  EXPECT_EQ(CellOfAttribute('x', 0x7F, dac, ColourMode::Palette256).bg.index, 16);
  EXPECT_EQ(CellOfAttribute('x', 0x7F, dac, ColourMode::Ansi16).fg.index, 0);
  EXPECT_EQ(CellOfAttribute('x', 0x7F, dac, ColourMode::Ansi16).bg.index, 0);
}

}  // namespace
}  // namespace bytestream
