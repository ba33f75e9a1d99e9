/*
 * Brings the terminal from the cells it shows to the next grid with few bytes, then sets its
 * cursor. PaintChanges gives each row to a RowPainter; all of them share one writer, so pen and
 * cursor position carry over from row to row. The view is updated cell by cell as glyphs go out,
 * which keeps it equal to what was sent.
 */
#include "terminal/frame_painter.h"

#include <string>

namespace terminal {
namespace {

// A column move costs 3 to 6 bytes; drawing over a longer unchanged gap
// never beats it, so longer gaps are not weighed.
constexpr int kLongestBridge = 6;

class RowPainter {
 public:
  RowPainter(TerminalView& view, const TermGrid& next, EscapeWriter& writer, int row)
      : view_(view), next_(next), writer_(writer), row_(row) {}

  // With changes in columns 5, 6 and 9, this moves to 5, puts 5 and 6, then weighs redrawing 7 and
  // 8 against a move to 9.
  void Paint() {
    int column = NextChanged(1);
    if (column > screen::kColumns) return;
    writer_.MoveTo(column, row_);
    while (column <= screen::kColumns) {
      while (column <= screen::kColumns && Changed(column)) Put(column++);
      int following = NextChanged(column);
      if (following > screen::kColumns) return;
      if (BridgeIsCheaper(column, following)) {
        while (column < following) Put(column++);
      } else {
        writer_.MoveTo(following, row_);
        column = following;
      }
    }
  }

 private:
  int Index(int column) const { return GridIndex(column, row_); }

  bool Changed(int column) const {
    int i = Index(column);
    // A cell whose content is not known counts as changed, whatever the view holds for it.
    return !view_.known[i] || !LooksSame(view_.cells[i], next_[i]);
  }

  int NextChanged(int column) const {
    while (column <= screen::kColumns && !Changed(column)) ++column;
    return column;
  }

  void Put(int column) {
    int i = Index(column);
    writer_.PenFor(next_[i]);
    writer_.Glyph(next_[i].glyph);
    const Pen& pen = writer_.state().pen;
    // The colours come from the pen and not from next_: for a space PenFor may have left the
    // foreground and blink as they were.
    view_.cells[i] = {next_[i].glyph, pen.fg, pen.bg, pen.blink};
    view_.known[i] = true;
  }

  // Drawing the unchanged cells from..to-1 again against a column move to
  // `to`, each with the pen change the cell at `to` then needs.
  bool BridgeIsCheaper(int from, int to) const {
    if (to - from > kLongestBridge) return false;
    const TerminalCaps& caps = writer_.caps();
    std::string bridged, moved;
    // The trial runs on copies of the state and into scratch strings, so the real writer is not
    // disturbed.
    TerminalState bridgeState = writer_.state(), moveState = writer_.state();
    EscapeWriter bridge(bridged, bridgeState, caps), move(moved, moveState, caps);
    for (int c = from; c < to; ++c) {
      bridge.PenFor(next_[Index(c)]);
      bridge.Glyph(next_[Index(c)].glyph);
    }
    bridge.PenFor(next_[Index(to)]);
    move.MoveTo(to, row_);
    move.PenFor(next_[Index(to)]);
    return bridged.size() < moved.size();
  }

  TerminalView& view_;
  const TermGrid& next_;
  EscapeWriter& writer_;
  int row_;
};

}  // namespace

void PaintChanges(TerminalView& view, const TermGrid& next, EscapeWriter& writer) {
  for (int row = 1; row <= screen::kRows; ++row) RowPainter(view, next, writer, row).Paint();
}

void PlaceTerminalCursor(const CursorAppearance& cursor, EscapeWriter& writer) {
  const TerminalState& state = writer.state();
  if (!cursor.visible) {
    // A hidden cursor gets no style or position; both are brought up to date when it is shown
    // again.
    if (state.cursorVisible != false) writer.ShowCursor(false);
    return;
  }
  if (state.cursorStyle != cursor.style) writer.SetCursorStyle(cursor.style);
  // The move comes before showing, so the cursor does not appear at the place where painting
  // ended.
  writer.MoveTo(cursor.column, cursor.row);
  if (state.cursorVisible != true) writer.ShowCursor(true);
}

}  // namespace terminal
