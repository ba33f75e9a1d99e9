#pragma once

// Snapshots made by hand for the presenter's tests: a screen filled with
// one cell, and runs of cells put on a row.

#include <cstdint>

#include "screen/machine.h"
#include "screen/snapshot.h"

namespace support {

// Every cell `glyph` in `attr`, the standard palette, the cursor hidden.
inline screen::Snapshot FilledSnapshot(std::uint8_t glyph, std::uint8_t attr) {
  screen::Snapshot image;
  for (int i = 0; i < screen::kVideoBytes; i += 2) {
    image.video[i] = glyph;
    image.video[i + 1] = attr;
  }
  image.dac = screen::StandardVgaPalette();
  image.cursor = {1, 1, screen::kHiddenCursorShape};
  return image;
}

// Columns `first` to `last` of `row` (1-based) become `glyph` in `attr`.
inline void PutRun(screen::Snapshot& image, int row, int first, int last, std::uint8_t glyph,
                   std::uint8_t attr) {
  for (int column = first; column <= last; ++column) {
    image.video[screen::CellOffset(column, row)] = glyph;
    image.video[screen::CellOffset(column, row) + 1] = attr;
  }
}

}  // namespace support
