#pragma once

// Reading the renderer's picture back one cell line at a time.

#include <string>

#include "screen/dac_colour.h"
#include "vga/vga_image.h"

namespace vga {

// The 9 pixels of scan line `line` (0-15) of the cell at 1-based (column,
// row): '#' where the pixel has colour `ink`, '.' where it has `paper`, '?'
// for any other colour.
inline std::string CellLine(const VgaImage& image, int column, int row, int line, screen::Rgb8 ink,
                            screen::Rgb8 paper) {
  std::string out;
  for (int dx = 0; dx < kCellWidth; ++dx) {
    screen::Rgb8 p = image.Pixel((column - 1) * kCellWidth + dx, (row - 1) * kCellHeight + line);
    out += p == ink ? '#' : p == paper ? '.' : '?';
  }
  return out;
}

}  // namespace vga
