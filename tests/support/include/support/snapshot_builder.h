#pragma once

// Snapshots made by hand for the presenter's tests: a screen filled with
// one cell, runs of cells put on a row, rows moved as a picture scrolls.

#include <algorithm>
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

// Rows `top` to `bottom` (1-based) move by one row, up or down, as the
// title rising over rows 1-14 is MoveRows(image, 1, 14, true). Returns the
// row that comes in (`bottom` when up, `top` when down), left as it was for
// the caller to fill.
inline int MoveRows(screen::Snapshot& image, int top, int bottom, bool up) {
  auto row = [&](int r) { return image.video.begin() + screen::CellOffset(1, r); };
  if (up) {
    std::copy(row(top + 1), row(bottom + 1), row(top));
    return bottom;
  }
  std::copy_backward(row(top), row(bottom), row(bottom + 1));
  return top;
}

}  // namespace support
