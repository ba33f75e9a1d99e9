#pragma once

// A block of full-width rows that moved by one row between what the
// terminal shows and the next frame, and how the terminal is made to move
// it: scroll margins around the block, a deleted or inserted line, margins
// reset. The row that comes in is left unknown, so it is drawn in full
// whatever the terminal filled it with.

#include <vector>

#include "bytestream/escape_writer.h"
#include "bytestream/term_grid.h"
#include "bytestream/terminal_view.h"

namespace bytestream {

struct RowScroll {
  int top = 1;  // the block's rows, 1-based, inclusive
  int bottom = 1;
  bool up = true;  // up: rows top+1..bottom move to top..bottom-1, bottom comes in
  friend constexpr bool operator==(const RowScroll&, const RowScroll&) = default;
};

// The longest moves found in each direction that would save drawing at
// least one row; the caller weighs them by their cost in bytes.
std::vector<RowScroll> FindRowScrolls(const TerminalView& view, const TermGrid& next);

// Moves the block on the terminal and in `view`; the pen's background is
// first set to the margin's, which the inserted line takes.
void ScrollRows(TerminalView& view, const RowScroll& scroll, EscapeWriter& writer);

}  // namespace bytestream
