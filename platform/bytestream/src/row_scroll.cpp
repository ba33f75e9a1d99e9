#include "bytestream/row_scroll.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace bytestream {
namespace {

constexpr int kColumns = screen::kColumns;

// Whether the terminal row `shownRow` already shows what `nextRow` wants.
bool RowShows(const TerminalView& view, int shownRow, const TermGrid& next, int nextRow) {
  for (int c = 1; c <= kColumns; ++c) {
    int s = GridIndex(c, shownRow);
    if (!view.known[s] || !LooksSame(view.cells[s], next[GridIndex(c, nextRow)])) return false;
  }
  return true;
}

// The longest block of rows that `moved` says can come from one row over,
// as (first, last) of the rows it fills; empty when none helps.
template <typename Moved, typename InPlace>
std::optional<std::pair<int, int>> LongestRun(int first, int last, Moved moved, InPlace inPlace) {
  std::optional<std::pair<int, int>> best;
  int r = first;
  while (r <= last) {
    if (!moved(r)) {
      ++r;
      continue;
    }
    int start = r;
    bool helps = false;
    for (; r <= last && moved(r); ++r) {
      if (!inPlace(r)) helps = true;
    }
    if (helps && (!best || r - start > best->second - best->first + 1)) best = {{start, r - 1}};
  }
  return best;
}

void MoveRow(TerminalView& view, int from, int to) {
  std::copy_n(view.cells.begin() + GridIndex(1, from), kColumns,
              view.cells.begin() + GridIndex(1, to));
  std::copy_n(view.known.begin() + GridIndex(1, from), kColumns,
              view.known.begin() + GridIndex(1, to));
}

}  // namespace

std::vector<RowScroll> FindRowScrolls(const TerminalView& view, const TermGrid& next) {
  std::vector<RowScroll> scrolls;
  const int rows = view.rows;
  auto inPlace = [&](int r) { return RowShows(view, r, next, r); };
  // Up: next row r is the terminal's row r + 1.
  auto up = LongestRun(
      1, rows - 1, [&](int r) { return RowShows(view, r + 1, next, r); }, inPlace);
  if (up) scrolls.push_back({up->first, up->second + 1, true});
  // Down: next row r is the terminal's row r - 1.
  auto down = LongestRun(
      2, rows, [&](int r) { return RowShows(view, r - 1, next, r); }, inPlace);
  if (down) scrolls.push_back({down->first - 1, down->second, false});
  return scrolls;
}

void ScrollRows(TerminalView& view, const RowScroll& scroll, EscapeWriter& writer) {
  int incoming = scroll.up ? scroll.bottom : scroll.top;
  // The terminal fills the new line with the current background, across
  // its whole width. Beside the screen that must be the margin's colour;
  // the screen's part of the row is drawn in full afterwards.
  TermCell margin;
  margin.bg = view.marginBackground;
  writer.PenFor(margin);
  writer.SetScrollMargins(scroll.top, scroll.bottom);
  writer.MoveAbsolute(1, scroll.top);
  if (scroll.up) {
    writer.DeleteLine();
    for (int r = scroll.top; r < scroll.bottom; ++r) MoveRow(view, r + 1, r);
  } else {
    writer.InsertLine();
    for (int r = scroll.bottom; r > scroll.top; --r) MoveRow(view, r - 1, r);
  }
  writer.ResetScrollMargins();
  std::fill_n(view.known.begin() + GridIndex(1, incoming), kColumns, false);
}

}  // namespace bytestream
