#include "bytestream/frame_painter.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "codepage/cp437_glyphs.h"

namespace bytestream {
namespace {

constexpr int kColumns = screen::kColumns;

// A column move costs 3 to 6 bytes; drawing over a longer unchanged gap
// never beats it, so longer gaps are not weighed.
constexpr int kLongestBridge = 6;

// Rows with up to this many pens have every order of their pen passes
// weighed; beyond it the passes follow the row.
constexpr int kPensToPermute = 3;

Pen PenOf(const TermCell& cell) {
  return {cell.fg, cell.bg, cell.blink, cell.rendition};
}

// One way of drawing one row, tried on copies of the row and of the
// terminal state, so that the cheapest can be kept.
class RowTrial {
 public:
  RowTrial(const TerminalView& view, const TermGrid& next, const TerminalCaps& caps, int row)
      : next_(next),
        caps_(caps),
        row_(row),
        margin_(view.marginBackground),
        state_(view.state),
        writer_(bytes_, state_, caps) {
    for (int c = 1; c <= kColumns; ++c) {
      int i = GridIndex(c, row);
      cells_[c] = view.cells[i];
      known_[c] = view.known[i];
      pending_[c] = !known_[c] || !LooksSame(cells_[c], next_[i]);
    }
  }
  RowTrial(const RowTrial&) = delete;
  RowTrial& operator=(const RowTrial&) = delete;

  std::size_t cost() const { return bytes_.size(); }
  int penChanges() const { return penChanges_; }

  // The pens the changed cells with ink want, in the order they appear.
  std::vector<Pen> PensWanted() const {
    std::vector<Pen> pens;
    for (int c = 1; c <= kColumns; ++c) {
      if (!pending_[c] || Wanted(c).glyph == ' ') continue;
      Pen pen = PenOf(Wanted(c));
      if (std::find(pens.begin(), pens.end(), pen) == pens.end()) pens.push_back(pen);
    }
    return pens;
  }

  // Left to right, every changed cell in turn, with the pen changing as the
  // cells want; runs of blanks erased where that is cheaper than spaces.
  void PaintInOrder() {
    int column = NextPending(1);
    if (column > kColumns) return;
    writer_.MoveTo(column, row_);
    for (;;) {
      bool erased = false;
      while (column <= kColumns && pending_[column]) {
        if (int end = ErasedRunEnd(column); end >= column) {
          column = end + 1;
          erased = true;
          break;
        }
        Paint(column);
        column = RepeatedRunEnd(column) + 1;
      }
      int following = NextPending(column);
      if (following > kColumns) return;
      // An erase leaves the cursor where the run began.
      if (!erased && BridgeIsCheaper(column, following)) {
        while (column < following) Paint(column++);
      } else {
        writer_.MoveTo(following, row_);
        column = following;
      }
    }
  }

  // One pass per pen, each drawing the cells that want that pen, so that
  // a row of alternating colours costs one colour change per colour, not
  // one per cell. Blanks left over go last.
  void PaintByPen(const std::vector<Pen>& order) {
    for (const Pen& pen : order) {
      for (int c = 1; c <= kColumns; ++c) {
        if (!pending_[c] || Wanted(c).glyph == ' ' || !(PenOf(Wanted(c)) == pen)) continue;
        // Blanks the pen draws next to the cell are drawn with it: a byte
        // each now, a cursor move later.
        int first = c;
        while (first > 1 && IsPendingBlank(first - 1, pen)) --first;
        if (!BridgeWithPen(first, pen)) writer_.MoveTo(first, row_);
        while (first <= c) Paint(first++);
        c = RepeatedRunEnd(c);
        while (c < kColumns && IsPendingBlank(c + 1, pen)) Paint(++c);
      }
    }
    PaintInOrder();
  }

  void Commit(TerminalView& view, EscapeWriter& writer) const {
    writer.Append(bytes_, state_);
    for (int c = 1; c <= kColumns; ++c) {
      view.cells[GridIndex(c, row_)] = cells_[c];
      view.known[GridIndex(c, row_)] = known_[c];
    }
  }

 private:
  const TermCell& Wanted(int column) const { return next_[GridIndex(column, row_)]; }

  int NextPending(int column) const {
    while (column <= kColumns && !pending_[column]) ++column;
    return column;
  }

  bool IsPendingBlank(int column, const Pen& pen) const {
    return pending_[column] && Wanted(column).glyph == ' ' && PenDraws(pen, Wanted(column));
  }

  // When the blanks from `column` on (all of one background) are cheaper
  // erased than drawn as spaces, erases them and returns the last column
  // erased; otherwise returns column - 1.
  int ErasedRunEnd(int column) {
    // An erase fills with the background colour alone: no reverse, no
    // underline.
    auto erasable = [&](int c, const TermColour& bg) {
      const TermCell& want = Wanted(c);
      return want.glyph == ' ' && want.bg == bg && (want.rendition & kBlankRenditions) == 0;
    };
    const TermColour bg = Wanted(column).bg;
    if (!caps_.backColourErase || !erasable(column, bg)) return column - 1;
    int end = column;
    while (end < kColumns && erasable(end + 1, bg)) ++end;
    // Erasing to the line's end also fills a wider terminal's margin: only
    // in the margin's own colour.
    bool toLineEnd = end == kColumns && bg == margin_;
    int last = end;  // the last that needs drawing; beyond it they look right
    while (!pending_[last]) --last;
    if (!toLineEnd) end = last;
    int following = NextPending(last + 1);
    std::size_t spaces = static_cast<std::size_t>(last - column + 1);
    if (following <= kColumns) spaces += MoveCostFrom(last + 1, following);
    // Erasing a few characters (ECH) is not in a board client's subset.
    if (!toLineEnd && caps_.boardSubset) return column - 1;
    std::size_t erase = toLineEnd ? EscapeWriter::kEraseToLineEndCost
                                  : EscapeWriter::EraseCharactersCost(end - column + 1);
    if (following <= kColumns) erase += MoveCostFrom(column, following);
    if (erase >= spaces) return column - 1;
    std::size_t before = bytes_.size();
    writer_.PenFor(Wanted(column));
    if (bytes_.size() != before) ++penChanges_;
    if (toLineEnd) {
      writer_.EraseToLineEnd();
    } else {
      writer_.EraseCharacters(end - column + 1);
    }
    const Pen& pen = state_.pen;
    for (int c = column; c <= end; ++c) {
      cells_[c] = {' ', pen.fg, pen.bg, pen.blink, pen.rendition};
      known_[c] = true;
      pending_[c] = false;
    }
    return end;
  }

  // After the glyph at `column` was drawn: the cells after it that want the
  // very same, drawn by one REP where that is cheaper than the glyphs.
  // Returns the last column drawn.
  int RepeatedRunEnd(int column) {
    if (!caps_.repeat) return column;
    int end = column;
    while (end < kColumns && pending_[end + 1] && Wanted(end + 1) == Wanted(column)) ++end;
    // A REP that leaves the cursor in the last column makes libvterm (and
    // terminals built on it) wrap the next glyph early: that one is drawn.
    if (end == kColumns - 1) --end;
    int count = end - column;
    std::size_t glyphs = static_cast<std::size_t>(count) * GlyphBytes(Wanted(column).glyph);
    if (count <= 0 || EscapeWriter::RepeatCost(count) >= glyphs) return column;
    writer_.Repeat(count);
    for (int c = column + 1; c <= end; ++c) {
      cells_[c] = cells_[column];
      known_[c] = true;
      pending_[c] = false;
    }
    return end;
  }

  // What a move to `to` would cost with the cursor in `from` of this row.
  std::size_t MoveCostFrom(int from, int to) const {
    TerminalState at = state_;
    at.cursor.column = from;
    at.cursor.row = row_;
    at.cursor.known = from <= kColumns;
    std::string unused;
    return EscapeWriter(unused, at, caps_).MoveCost(to, row_);
  }

  void Paint(int column) {
    std::size_t before = bytes_.size();
    writer_.PenFor(Wanted(column));
    if (bytes_.size() != before) ++penChanges_;
    writer_.Glyph(Wanted(column).glyph);
    const Pen& pen = state_.pen;
    cells_[column] = {Wanted(column).glyph, pen.fg, pen.bg, pen.blink, pen.rendition};
    known_[column] = true;
    pending_[column] = false;
  }

  std::size_t GlyphBytes(std::uint8_t glyph) const {
    return caps_.utf8 && !caps_.cp437 ? codepage::Cp437Utf8(glyph).size() : 1;
  }

  // Drawing the unchanged cells from..to-1 again against a column move to
  // `to`, each with the pen change the cell at `to` then needs.
  bool BridgeIsCheaper(int from, int to) const {
    if (to - from > kLongestBridge) return false;
    std::string bridged, moved;
    TerminalState bridgeState = state_, moveState = state_;
    EscapeWriter bridge(bridged, bridgeState, caps_), move(moved, moveState, caps_);
    for (int c = from; c < to; ++c) {
      bridge.PenFor(Wanted(c));
      bridge.Glyph(Wanted(c).glyph);
    }
    bridge.PenFor(Wanted(to));
    move.PenFor(Wanted(to));
    return bridged.size() < moved.size() + writer_.MoveCost(to, row_);
  }

  // Draws the cells between the cursor and `to` with `pen` when they all
  // look right in it and that is cheaper than moving; false otherwise.
  bool BridgeWithPen(int to, const Pen& pen) {
    const CursorTrack& at = state_.cursor;
    if (!at.known || at.row != row_ || at.column > to || !(state_.pen == pen)) return false;
    if (to - at.column > kLongestBridge) return false;
    std::size_t bytes = 0;
    for (int c = at.column; c < to; ++c) {
      const TermCell& want = Wanted(c);
      if (!PenDraws(pen, want)) return false;
      bytes += GlyphBytes(want.glyph);
    }
    if (bytes >= writer_.MoveCost(to, row_)) return false;
    for (int c = at.column; c < to; ++c) Paint(c);
    return true;
  }

  const TermGrid& next_;
  const TerminalCaps& caps_;
  int row_;
  TermColour margin_;
  // 1-based like the columns; slot 0 unused.
  std::array<TermCell, kColumns + 1> cells_{};
  std::array<bool, kColumns + 1> known_{};
  std::array<bool, kColumns + 1> pending_{};
  int penChanges_ = 0;
  std::string bytes_;
  TerminalState state_;
  EscapeWriter writer_;  // writes bytes_ and state_
};

// The orders of pen passes worth weighing for a row.
std::vector<std::vector<Pen>> PenOrders(std::vector<Pen> pens) {
  std::vector<std::vector<Pen>> orders;
  if (pens.size() < 2) return orders;
  if (pens.size() > kPensToPermute) {
    orders.push_back(pens);
    return orders;
  }
  std::vector<int> index(pens.size());
  for (std::size_t i = 0; i < index.size(); ++i) index[i] = static_cast<int>(i);
  do {
    std::vector<Pen> order;
    for (int i : index) order.push_back(pens[i]);
    orders.push_back(order);
  } while (std::next_permutation(index.begin(), index.end()));
  return orders;
}

bool RowChanged(const TerminalView& view, const TermGrid& next, int row) {
  for (int i = GridIndex(1, row); i < GridIndex(1, row + 1); ++i) {
    if (!view.known[i] || !LooksSame(view.cells[i], next[i])) return true;
  }
  return false;
}

void PaintRow(TerminalView& view, const TermGrid& next, EscapeWriter& writer, int row) {
  if (!RowChanged(view, next, row)) return;
  const TerminalCaps& caps = writer.caps();
  auto best = std::make_unique<RowTrial>(view, next, caps, row);
  std::vector<Pen> pens = best->PensWanted();
  best->PaintInOrder();
  // Passes cost a change for every pen but the one already set, and moves
  // between them: a row that needs no more changes than that is done.
  const Pen& current = writer.state().pen;
  int fewestChanges = static_cast<int>(pens.size()) -
                      (std::find(pens.begin(), pens.end(), current) != pens.end() ? 1 : 0);
  if (best->penChanges() <= fewestChanges) {
    best->Commit(view, writer);
    return;
  }
  for (const std::vector<Pen>& passes : PenOrders(pens)) {
    auto trial = std::make_unique<RowTrial>(view, next, caps, row);
    trial->PaintByPen(passes);
    if (trial->cost() < best->cost()) best = std::move(trial);
  }
  best->Commit(view, writer);
}

}  // namespace

void PaintChanges(TerminalView& view, const TermGrid& next, EscapeWriter& writer) {
  for (int row = 1; row <= view.rows; ++row) PaintRow(view, next, writer, row);
}

void PlaceTerminalCursor(const CursorAppearance& cursor, EscapeWriter& writer) {
  const TerminalState& state = writer.state();
  if (!cursor.visible) {
    if (state.cursorVisible != false) writer.ShowCursor(false);
    return;
  }
  if (!writer.caps().boardSubset && state.cursorStyle != cursor.style) {
    writer.SetCursorStyle(cursor.style);
  }
  if (writer.caps().cursorColour && state.cursorColour != cursor.colour) {
    writer.SetCursorColour(cursor.colour);
  }
  writer.MoveTo(cursor.column, cursor.row);
  if (state.cursorVisible != true) writer.ShowCursor(true);
}

}  // namespace bytestream
