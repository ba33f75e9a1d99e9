#pragma once

// Draws the cells of the next frame that the terminal does not show yet,
// row by row: an absolute move into each row that changed, then runs of
// changed cells, with short unchanged gaps drawn over when that is cheaper
// than a column move, and runs of blanks erased when that is cheaper than
// spaces.

#include "bytestream/cursor_appearance.h"
#include "bytestream/escape_writer.h"
#include "bytestream/term_grid.h"
#include "bytestream/terminal_view.h"

namespace bytestream {

void PaintChanges(TerminalView& view, const TermGrid& next, EscapeWriter& writer);

// Shape, position and visibility of the cursor, each only when it changed
// (the position only matters while the cursor shows).
void PlaceTerminalCursor(const CursorAppearance& cursor, EscapeWriter& writer);

}  // namespace bytestream
