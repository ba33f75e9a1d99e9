#pragma once

// The emulated screen in the terminal's terms: per cell the glyph byte and
// the colours as the terminal is told them. Two cells that look the same on
// the terminal compare the same here, whatever attribute and palette made
// them.

#include <array>
#include <cstdint>

#include "screen/machine.h"
#include "terminal/colour_mapping.h"
#include "screen/snapshot.h"
#include "terminal/terminal_caps.h"

namespace terminal {

inline constexpr int kGridCells = screen::kColumns * screen::kRows;

struct TermCell {
  std::uint8_t glyph = ' ';  // CP437 byte; the blanks 0 and 255 stored as space
  TermColour fg{};
  TermColour bg{};
  bool blink = false;
  friend constexpr bool operator==(const TermCell&, const TermCell&) = default;
};

// Whether the terminal showing `shown` already shows `wanted`: a blank has
// no ink, so its foreground and blink do not matter.
constexpr bool LooksSame(const TermCell& shown, const TermCell& wanted) {
  if (shown.glyph != wanted.glyph || !(shown.bg == wanted.bg)) return false;
  return wanted.glyph == ' ' || (shown.fg == wanted.fg && shown.blink == wanted.blink);
}

using TermGrid = std::array<TermCell, kGridCells>;

// 1-based column and row, as on the PC screen.
constexpr int GridIndex(int column, int row) {
  return (row - 1) * screen::kColumns + column - 1;
}

// The cell an attribute gives with the palette `dac`: foreground colour
// bits 0-3, background bits 4-6, blink bit 7, each colour through the
// attribute controller to its DAC entry.
TermCell CellOfAttribute(std::uint8_t glyph, std::uint8_t attr,
                         const std::array<screen::Rgb, 256>& dac, ColourMode mode);

// Fills `grid` in place: a grid is 24 KB, too large to pass around on a
// small stack.
void FillGridFromImage(const screen::Snapshot& image, ColourMode mode, TermGrid& grid);

}  // namespace terminal
