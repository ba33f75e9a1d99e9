#pragma once

// The emulated screen in the terminal's terms: per cell the glyph byte and
// the colours as the terminal is told them. Two cells that look the same on
// the terminal compare the same here, whatever attribute and palette made
// them.

#include <array>
#include <cstdint>

#include "bytestream/colour_mapping.h"
#include "bytestream/terminal_caps.h"
#include "screen/machine.h"
#include "screen/snapshot.h"

namespace bytestream {

inline constexpr int kGridCells = screen::kColumns * screen::kRows;

// The SGR renditions a cell may take besides its colours (only the
// monochrome display uses them).
enum Rendition : std::uint8_t {
  kBold = 1,
  kUnderline = 2,
  kReverse = 4,
};
// The renditions that show even on a blank.
inline constexpr std::uint8_t kBlankRenditions = kUnderline | kReverse;

struct TermCell {
  std::uint8_t glyph = ' ';  // CP437 byte; the blanks 0 and 255 stored as space
  TermColour fg{};
  TermColour bg{};
  bool blink = false;
  std::uint8_t rendition = 0;  // Rendition bits
  friend constexpr bool operator==(const TermCell&, const TermCell&) = default;
};

// Whether the terminal showing `shown` already shows `wanted`: a blank has
// no ink, so its foreground, blink and boldness do not matter.
constexpr bool LooksSame(const TermCell& shown, const TermCell& wanted) {
  if (shown.glyph != wanted.glyph || !(shown.bg == wanted.bg)) return false;
  if ((shown.rendition & kBlankRenditions) != (wanted.rendition & kBlankRenditions)) return false;
  return wanted.glyph == ' ' || (shown.fg == wanted.fg && shown.blink == wanted.blink &&
                                 shown.rendition == wanted.rendition);
}

using TermGrid = std::array<TermCell, kGridCells>;

// 1-based column and row, as on the PC screen.
constexpr int GridIndex(int column, int row) {
  return (row - 1) * screen::kColumns + column - 1;
}

// The cell an attribute gives with the palette `dac`: foreground colour
// bits 0-3, background bits 4-6, blink bit 7, each colour through the
// attribute controller to its DAC entry. In Monochrome mode the attribute
// as the monochrome adapter shows it, whatever the palette: black on black
// invisible, black on light grey reverse, foreground 1 on black underlined,
// everything else normal; bit 3 intense (bold), bit 7 blink.
TermCell CellOfAttribute(std::uint8_t glyph, std::uint8_t attr,
                         const std::array<screen::Rgb, 256>& dac, ColourMode mode);

// Fills `grid` in place: a grid is 24 KB, too large to pass around on a
// small stack.
void FillGridFromImage(const screen::Snapshot& image, ColourMode mode, TermGrid& grid);

}  // namespace bytestream
