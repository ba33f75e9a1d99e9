// From attribute and palette to the colour the terminal is told.

#include <gtest/gtest.h>

#include <string>

#include "screen/machine.h"
#include "bytestream/colour_mapping.h"
#include "bytestream/term_grid.h"

namespace bytestream {
namespace {

struct ScaleCase {
  std::uint8_t level;
  std::uint8_t eightBit;
};

TEST(ColourMapping, DacLevels_ScaleToEightBitsRounded) {
  const ScaleCase cases[] = {{0, 0}, {1, 4}, {21, 85}, {32, 130}, {42, 170}, {62, 251}, {63, 255}};
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Rgb8 rgb = ScaleDacColour({c.level, 0, 63});
    EXPECT_EQ(rgb.red, c.eightBit);
    EXPECT_EQ(rgb.green, 0);
    EXPECT_EQ(rgb.blue, 255);
  }
}

struct NearestCase {
  Rgb8 colour;
  std::uint8_t index;
};

TEST(ColourMapping, Palette256_TakesTheNearestCubeOrGreyEntry) {
  const NearestCase cases[] = {
      {{0, 0, 0}, 16},         // black is the cube's corner, not the themed colour 0
      {{255, 255, 255}, 231},  // white likewise
      {{0, 0, 170}, 19},       // the PC's blue: cube (0, 0, 175)
      {{170, 85, 0}, 130},     // brown: cube (175, 95, 0)
      {{255, 85, 85}, 203},    // light red: cube (255, 95, 95)
      {{85, 255, 255}, 87},    // light cyan: cube (95, 255, 255)
      {{170, 170, 170}, 248},  // light grey: grey 168 is nearer than cube 175
      {{85, 85, 85}, 240},     // dark grey: grey 88
      {{128, 128, 128}, 244},  // grey 128 exactly
      {{4, 4, 4}, 16},         // almost black: black, nearer than grey 8
  };
  for (const NearestCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.colour.red) + "," + std::to_string(c.colour.green) + "," +
                 std::to_string(c.colour.blue));
    EXPECT_EQ(NearestPalette256(c.colour), c.index);
  }
}

TEST(ColourMapping, Palette256Rgb_IsTheXtermCubeAndGreyRamp) {
  const NearestCase cases[] = {{{0, 0, 0}, 16},        {{0, 0, 95}, 17}, {{95, 135, 175}, 67},
                               {{255, 255, 255}, 231}, {{8, 8, 8}, 232}, {{238, 238, 238}, 255}};
  for (const NearestCase& c : cases) {
    SCOPED_TRACE("index " + std::to_string(c.index));
    EXPECT_EQ(Palette256Rgb(c.index), c.colour);
  }
}

TEST(ColourMapping, Ansi16_PutsEachPcColourOnItsAnsiNumber) {
  // PC colour order is BGR (1 blue, 4 red), ANSI order RGB (1 red, 4 blue).
  const std::uint8_t ansiOfPc[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  std::array<screen::Rgb, 256> dac = screen::StandardVgaPalette();
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE("PC colour " + std::to_string(pc));
    EXPECT_EQ(NearestAnsi16(ScaleDacColour(dac[screen::DacIndexOfColour(pc)])), ansiOfPc[pc]);
  }
}

TEST(ColourMapping, Ansi16_FadedColoursGoToTheNearest) {
  const NearestCase cases[] = {{{100, 0, 0}, 1},     {{40, 0, 0}, 0},   {{120, 120, 120}, 8},
                               {{130, 130, 130}, 7}, {{20, 20, 20}, 0}, {{0, 0, 0}, 0}};
  for (const NearestCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.colour.red) + "," + std::to_string(c.colour.green));
    EXPECT_EQ(NearestAnsi16(c.colour), c.index);
  }
}

struct SgrCase {
  ColourMode mode;
  TermColour colour;
  std::string foreground;
  std::string background;
};

TEST(ColourMapping, SgrParameters_PerMode) {
  const SgrCase cases[] = {
      {ColourMode::TrueColour, {true, 0, {0, 85, 170}}, "38;2;0;85;170", "48;2;0;85;170"},
      {ColourMode::Palette256, {false, 19, {}}, "38;5;19", "48;5;19"},
      {ColourMode::Palette256, {false, 231, {}}, "38;5;231", "48;5;231"},
      {ColourMode::Ansi16, {false, 0, {}}, "30", "40"},
      {ColourMode::Ansi16, {false, 4, {}}, "34", "44"},
      {ColourMode::Ansi16, {false, 7, {}}, "37", "47"},
      {ColourMode::Ansi16, {false, 8, {}}, "90", "100"},
      {ColourMode::Ansi16, {false, 12, {}}, "94", "104"},
      {ColourMode::Ansi16, {false, 15, {}}, "97", "107"},
  };
  for (const SgrCase& c : cases) {
    std::string fg, bg;
    AppendColourParams(fg, c.colour, false, c.mode);
    AppendColourParams(bg, c.colour, true, c.mode);
    EXPECT_EQ(fg, c.foreground);
    EXPECT_EQ(bg, c.background);
  }
}

TEST(ColourMapping, Attribute_SplitsIntoForegroundBackgroundAndBlink) {
  std::array<screen::Rgb, 256> dac = screen::StandardVgaPalette();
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
  dac[6] = {63, 0, 0};
  dac[20] = {0, 63, 0};
  dac[8] = {63, 0, 0};
  dac[56] = {0, 0, 63};
  TermCell cell = CellOfAttribute('x', 0x08 | (6 << 4), dac, ColourMode::TrueColour);
  EXPECT_EQ(cell.fg.rgb, (Rgb8{0, 0, 255}));
  EXPECT_EQ(cell.bg.rgb, (Rgb8{0, 255, 0}));
}

TEST(ColourMapping, BlackPalette_IsBlackInEveryMode) {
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
