// Writes the renderer's code page 437 font (text art, one glyph per byte)
// from the IBM VGA 9x16 text font as Debian's fonts-pc ships it, a
// pixel-outline TrueType font:
//
//   vga_font_from_ttf /usr/share/fonts/pc/Px_IBM_VGA9.ttf > platform/vga/data/cp437_8x16.font
//
// The 9-dot font is the one mode 3 shows: the VGA swaps in its own glyphs
// for 17 characters there (among them 0, T, V, W, X, Y, v, w and x).
// Its glyphs still hold 8 pixels a row; the 9th column is the hardware's
// (the 8th repeated for C0h-DFh, background elsewhere), which the tool
// checks and leaves out.
//
// A one-time conversion: the .font file it writes is the source from then
// on, so the build and the web page need no font package. Each byte takes
// the font's glyph for its code page 437 character; 0 and 255 are blank.

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

#include "codepage/cp437_glyphs.h"

namespace {

bool RepeatsEighthColumn(int byte) {
  return byte >= 0xC0 && byte <= 0xDF;
}

}  // namespace
#include "ttf_cell_glyphs.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vga_font_from_ttf FONT.ttf > cp437_8x16.font\n";
    return 2;
  }
  try {
    const vga_tools::TtfCellFont font(argv[1], 9, 16);
    std::cout << "# Code page 437, 8x16: one glyph per byte, 16 rows of 8 pixels\n"
                 "# ('#' ink, '.' background), as the VGA's character generator\n"
                 "# holds them. The IBM VGA 9x16 text font from the Ultimate\n"
                 "# Oldschool PC Font Pack by VileR (CC BY-SA 4.0, see LICENSE.font\n"
                 "# beside this file), written by tools/vga_font_from_ttf.\n";
    for (int byte = 0; byte < 256; ++byte) {
      const char32_t code_point = codepage::Cp437CodePoint(static_cast<std::uint8_t>(byte));
      char heading[32];
      std::snprintf(heading, sizeof heading, "\nglyph %02X  U+%04X\n", byte,
                    static_cast<unsigned>(code_point));
      std::cout << heading;
      vga_tools::CellGlyph glyph(16, std::string(8, '.'));
      if (!codepage::Cp437IsBlank(static_cast<std::uint8_t>(byte))) {
        auto found = font.Glyph(code_point);
        if (!found) {
          std::cerr << "vga_font_from_ttf: " << argv[1] << " has no cell glyph for " << heading;
          return 1;
        }
        glyph.clear();
        for (const std::string& row : *found) {
          const char ninth = RepeatsEighthColumn(byte) ? row[7] : '.';
          if (row[8] != ninth) {
            std::cerr << "vga_font_from_ttf: the 9th column is not the hardware's in" << heading;
            return 1;
          }
          glyph.push_back(row.substr(0, 8));
        }
      }
      for (const std::string& row : glyph) std::cout << row << '\n';
    }
  } catch (const std::exception& e) {
    std::cerr << "vga_font_from_ttf: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
