/*
 * Copies a rectangle of character cells out of video memory to the heap and writes it back later.
 * SaveRect allocates both the record and its cell array and hands them to the caller, who owns
 * them until FreeRect, called directly or through RestoreRect, releases both. Saving and restoring
 * walk the cells row by row in the same order, so the bytes alone tell which cell is which.
 */
#include "screen/rect_store.h"

#include "screen/console.h"
#include "screen/screen_primitives.h"

namespace screen {
namespace {

bool OnScreen(int column, int row) {
  return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
}

std::uint8_t* RectBuffer() {
  return BoundConsole().VideoMemory(RectVideoSegment);
}

}  // namespace

void SaveRect(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
              SavedRect*& saved) {
  saved = new SavedRect;
  saved->Left = x1;
  saved->Top = y1;
  // Spans are one less than the counts: columns 10 to 12 and rows 5 to 6 give 2 and 1, so 3 * 2
  // cells of two bytes, 12 in all.
  saved->SpanX = static_cast<std::int16_t>(x2 - x1);
  saved->SpanY = static_cast<std::int16_t>(y2 - y1);
  std::uint16_t bytes = static_cast<std::uint16_t>((saved->SpanX + 1) * (saved->SpanY + 1) * 2);
  saved->Cells = new std::uint8_t[bytes];
  std::uint8_t* out = saved->Cells;
  const std::uint8_t* video = RectBuffer();
  for (int row = y1; row <= y2; ++row) {
    for (int column = x1; column <= x2; ++column) {
      if (OnScreen(column, row)) {
        out[0] = video[CellOffset(column, row)];
        out[1] = video[CellOffset(column, row) + 1];
      } else {
        // A cell off the screen still takes its two bytes, which keeps the later ones in step.
        out[0] = ' ';
        out[1] = 0x07;
      }
      out += 2;
    }
  }
}

void RestoreRect(SavedRect* saved, bool freeAfter) {
  const std::uint8_t* in = saved->Cells;
  std::uint8_t* video = RectBuffer();
  for (int row = saved->Top; row <= saved->Top + saved->SpanY; ++row) {
    for (int column = saved->Left; column <= saved->Left + saved->SpanX; ++column) {
      // Off-screen cells are skipped here, but the reading position moves on past them.
      if (OnScreen(column, row)) {
        video[CellOffset(column, row)] = in[0];
        video[CellOffset(column, row) + 1] = in[1];
      }
      in += 2;
    }
  }
  if (freeAfter) FreeRect(saved);
}

void FreeRect(SavedRect* saved) {
  delete[] saved->Cells;
  delete saved;
}

}  // namespace screen
