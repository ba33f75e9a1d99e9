/*
 * Turns PC text memory, a glyph byte and an attribute byte per cell, into the terminal cells the
 * painter compares and draws. Colour modes look each attribute up in a table of sixteen mapped
 * colours; monochrome mode reads the attribute as renditions and ignores the palette.
 */
#include "bytestream/term_grid.h"

#include "codepage/cp437_glyphs.h"

namespace bytestream {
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

// 70h gives reverse, 01h underline, and bit 3 adds bold to either, so 78h is reverse and bold.
// With both colours 0 the blink and bold bits are dropped too.
TermCell MonochromeCell(std::uint8_t glyph, std::uint8_t attr) {
  TermCell cell;
  const int foreground = attr & 0x07, background = (attr >> 4) & 0x07;
  if (foreground == 0 && background == 0) return cell;  // invisible: a blank
  cell.glyph = codepage::Cp437IsBlank(glyph) ? ' ' : glyph;
  cell.blink = (attr & 0x80) != 0;
  if (foreground == 0 && background == 7) {
    cell.rendition = kReverse;
  } else if (foreground == 1) {
    cell.rendition = kUnderline;
  }
  if ((attr & 0x08) != 0) cell.rendition |= kBold;
  return cell;
}

// Bit 7 is blink, which leaves three bits of background: 9Eh is colour 14 on colour 1, blinking.
// Glyphs that look empty become ' ' because the presenter tests for that value to find blanks.
TermCell MakeCell(std::uint8_t glyph, std::uint8_t attr, const PcColours& colours) {
  TermCell cell;
  cell.glyph = codepage::Cp437IsBlank(glyph) ? ' ' : glyph;
  cell.fg = colours[attr & 0x0F];
  cell.bg = colours[(attr >> 4) & 0x07];
  cell.blink = (attr & 0x80) != 0;
  return cell;
}

}  // namespace

TermCell CellOfAttribute(std::uint8_t glyph, std::uint8_t attr,
                         const std::array<screen::Rgb, 256>& dac, ColourMode mode) {
  if (mode == ColourMode::Monochrome) return MonochromeCell(glyph, attr);
  // Maps all sixteen colours for a single cell; whole screens go through FillGridFromImage(),
  // which maps them once.
  return MakeCell(glyph, attr, MapPcColours(dac, mode));
}

void FillGridFromImage(const screen::Snapshot& image, ColourMode mode, TermGrid& grid) {
  if (mode == ColourMode::Monochrome) {
    // The palette plays no part: a fade changes nothing here.
    for (int i = 0; i < kGridCells; ++i)
      grid[i] = MonochromeCell(image.video[2 * i], image.video[2 * i + 1]);
    return;
  }
  PcColours colours = MapPcColours(image.dac, mode);
  for (int i = 0; i < kGridCells; ++i)
    grid[i] = MakeCell(image.video[2 * i], image.video[2 * i + 1], colours);
}

}  // namespace bytestream
