#pragma once

// Copies of screen rectangles on the heap, put back exactly where they came
// from. Reads and writes the video buffer at RectVideoSegment.

#include <cstdint>

namespace screen {

struct SavedRect {
  std::int16_t Left = 0;
  std::int16_t Top = 0;
  std::int16_t SpanX = 0;  // last column minus first column
  std::int16_t SpanY = 0;  // last row minus first row
  // (SpanX + 1) * (SpanY + 1) cells, row by row, character byte then
  // attribute byte. Owned by the record.
  std::uint8_t* Cells = nullptr;
};

// The caller owns the result and releases it with FreeRect (or RestoreRect
// with freeAfter). Cells off the screen are saved as blanks and never
// written back.
void SaveRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
              SavedRect*& saved);
void RestoreRect(SavedRect* saved, bool freeAfter);
// The caller's pointer is dead afterwards.
void FreeRect(SavedRect* saved);

}  // namespace screen
