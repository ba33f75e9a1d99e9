#include "bytestream/colour_mapping.h"

#include <array>
#include <cstdlib>

#include "bytestream/decimal.h"

namespace bytestream {
namespace {

// The six levels of each axis of xterm's colour cube (colours 16-231).
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// The PC's 16 colours in ANSI order; terminals that mimic the PC use these.
constexpr std::array<Rgb8, 16> kAnsi16 = {{
    {0, 0, 0},
    {170, 0, 0},
    {0, 170, 0},
    {170, 85, 0},
    {0, 0, 170},
    {170, 0, 170},
    {0, 170, 170},
    {170, 170, 170},
    {85, 85, 85},
    {255, 85, 85},
    {85, 255, 85},
    {255, 255, 85},
    {85, 85, 255},
    {255, 85, 255},
    {85, 255, 255},
    {255, 255, 255},
}};

int DistanceSquared(Rgb8 a, Rgb8 b) {
  int dr = a.red - b.red, dg = a.green - b.green, db = a.blue - b.blue;
  return dr * dr + dg * dg + db * db;
}

int NearestCubeLevel(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(kCubeLevels[i] - v) < std::abs(kCubeLevels[best] - v)) best = i;
  }
  return best;
}

}  // namespace

Rgb8 Palette256Rgb(std::uint8_t index) {
  if (index < 16) return kAnsi16[index];
  if (index >= 232) {
    auto g = static_cast<std::uint8_t>(8 + 10 * (index - 232));
    return {g, g, g};
  }
  int i = index - 16;
  return {static_cast<std::uint8_t>(kCubeLevels[i / 36]),
          static_cast<std::uint8_t>(kCubeLevels[i / 6 % 6]),
          static_cast<std::uint8_t>(kCubeLevels[i % 6])};
}

std::uint8_t NearestPalette256(Rgb8 colour) {
  // The cube's axes are independent, so its nearest point is the nearest
  // level on each axis; the grey ramp is searched on its own.
  auto cube =
      static_cast<std::uint8_t>(16 + 36 * NearestCubeLevel(colour.red) +
                                6 * NearestCubeLevel(colour.green) + NearestCubeLevel(colour.blue));
  std::uint8_t best = cube;
  int bestDistance = DistanceSquared(colour, Palette256Rgb(cube));
  for (int grey = 232; grey < 256; ++grey) {
    int d = DistanceSquared(colour, Palette256Rgb(static_cast<std::uint8_t>(grey)));
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<std::uint8_t>(grey);
    }
  }
  return best;
}

Rgb8 Ansi16Rgb(std::uint8_t index) {
  return kAnsi16[index & 15];
}

std::uint8_t NearestAnsi16(Rgb8 colour) {
  std::uint8_t best = 0;
  for (std::uint8_t i = 1; i < 16; ++i) {
    if (DistanceSquared(colour, kAnsi16[i]) < DistanceSquared(colour, kAnsi16[best])) best = i;
  }
  return best;
}

TermColour MapColour(Rgb8 colour, ColourMode mode) {
  switch (mode) {
    case ColourMode::TrueColour:
      return {true, 0, colour};
    case ColourMode::Palette256: {
      std::uint8_t index = NearestPalette256(colour);
      return {false, index, Palette256Rgb(index)};
    }
    case ColourMode::Monochrome:
      return {};  // the terminal's own colours
    case ColourMode::Ansi16:
    case ColourMode::PcPalette:
      break;
  }
  std::uint8_t index = NearestAnsi16(colour);
  return {false, index, Ansi16Rgb(index)};
}

std::uint8_t PcColourSlot(int pc) {
  // PC colours carry blue in bit 0 and red in bit 2, ANSI colours the other
  // way round; green and intensity stay.
  return static_cast<std::uint8_t>((pc & 0x0A) | ((pc & 1) << 2) | ((pc & 4) >> 2));
}

TermColour PcPaletteColour(int pc) {
  return {false, PcColourSlot(pc), {}};
}

void AppendPaletteEntry(std::string& out, std::uint8_t slot, Rgb8 colour) {
  static constexpr char kHex[] = "0123456789abcdef";
  auto hex = [&out](std::uint8_t v) {
    out += kHex[v >> 4];
    out += kHex[v & 15];
  };
  out += ';';
  AppendDecimal(out, slot);
  // "#rrggbb", the form the cursor's colour goes out in too: five bytes
  // shorter than "rgb:rr/gg/bb", which a fade pays for every entry.
  out += ";#";
  hex(colour.red);
  hex(colour.green);
  hex(colour.blue);
}

void AppendColourParams(std::string& out, const TermColour& colour, bool background,
                        ColourMode mode) {
  switch (mode) {
    case ColourMode::TrueColour:
      out += background ? "48;2;" : "38;2;";
      AppendDecimal(out, colour.rgb.red);
      out += ';';
      AppendDecimal(out, colour.rgb.green);
      out += ';';
      AppendDecimal(out, colour.rgb.blue);
      return;
    case ColourMode::Palette256:
      out += background ? "48;5;" : "38;5;";
      AppendDecimal(out, colour.index);
      return;
    case ColourMode::Monochrome:
      out += background ? "49" : "39";
      return;
    case ColourMode::Ansi16:
    case ColourMode::PcPalette:
      break;
  }
  // 30-37 and 40-47 for the dark eight, 90-97 and 100-107 for the bright.
  int base = colour.index < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
  AppendDecimal(out, base + (colour.index & 7));
}

}  // namespace bytestream
