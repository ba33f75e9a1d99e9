/*
 * Turns text-mode video memory into terminal cells. The 16 colours are mapped into a table first,
 * and each character and attribute pair is then resolved through it, for a single cell and a whole
 * grid alike.
 */
#include "terminal/term_grid.h"

#include "codepage/cp437_glyphs.h"

namespace terminal {
namespace {

using PcColours = std::array<TermColour, 16>;

// Only 16 colours exist per palette: map each once, not once per cell.
PcColours MapPcColours(const std::array<screen::Rgb, 256>& dac, ColourMode mode) {
  PcColours colours;
  for (int c = 0; c < 16; ++c) {
    colours[c] = mode == ColourMode::PcPalette ? PcPaletteColour(c)
                                               : MapColour(screen::TextColourRgb(dac, c), mode);
  }
  return colours;
}

TermCell MakeCell(std::uint8_t glyph, std::uint8_t attr, const PcColours& colours) {
  TermCell cell;
  cell.glyph = codepage::Cp437IsBlank(glyph) ? ' ' : glyph;
  cell.fg = colours[attr & 0x0F];
  // Three bits only, since bit 7 is blink: attribute 9Eh gives foreground 14, background 1 and
  // blink on.
  cell.bg = colours[(attr >> 4) & 0x07];
  cell.blink = (attr & 0x80) != 0;
  return cell;
}

}  // namespace

TermCell CellOfAttribute(std::uint8_t glyph, std::uint8_t attr,
                         const std::array<screen::Rgb, 256>& dac, ColourMode mode) {
  return MakeCell(glyph, attr, MapPcColours(dac, mode));
}

void FillGridFromImage(const screen::Snapshot& image, ColourMode mode, TermGrid& grid) {
  PcColours colours = MapPcColours(image.dac, mode);
  // Character and attribute bytes alternate, so cell 81 comes from bytes 162 and 163.
  for (int i = 0; i < kGridCells; ++i)
    grid[i] = MakeCell(image.video[2 * i], image.video[2 * i + 1], colours);
}

}  // namespace terminal
