#include "terminal/presenter.h"

#include <vector>

#include "terminal/escape_writer.h"
#include "terminal/frame_painter.h"
#include "terminal/row_scroll.h"

namespace terminal {
namespace {

constexpr std::string_view kBeginSynchronizedUpdate = "\x1b[?2026h";
constexpr std::string_view kEndSynchronizedUpdate = "\x1b[?2026l";

// A frame's bytes and the view of the terminal once it has taken them.
struct Attempt {
  std::string bytes;
  TerminalView view;
};

Attempt Encode(const TerminalView& from, const TermGrid& grid, const CursorAppearance& cursor,
               const TerminalCaps& caps, const RowScroll* scroll) {
  Attempt a{{}, from};
  EscapeWriter writer(a.bytes, a.view.state, caps);
  if (scroll) ScrollRows(a.view, *scroll, writer);
  PaintChanges(a.view, grid, writer);
  PlaceTerminalCursor(cursor, writer);
  return a;
}

}  // namespace

Presenter::Presenter(TerminalCaps caps) : caps_(caps) {}

std::string Presenter::Frame(const screen::Snapshot& next) {
  TermGrid grid = GridOfImage(next, caps_.colour);
  if (!valid_) return Bracketed(FirstPaint(next, grid));
  return Bracketed(Update(grid, AppearanceOfCursor(next.cursor)));
}

std::string Presenter::FirstPaint(const screen::Snapshot& next, const TermGrid& grid) {
  view_ = TerminalView{};
  std::string bytes;
  EscapeWriter writer(bytes, view_.state, caps_);
  // Cleared in the mode's blank (light grey on black, 07h, through the
  // palette) so that a larger terminal shows a blank margin in colours of
  // our choosing; the 80x25 cells are then all drawn, trusting nothing the
  // clear left there.
  TermCell blank = CellOfAttribute(' ', 0x07, next.dac, caps_.colour);
  writer.ResetPen({blank.fg, blank.bg, false});
  writer.ResetScrollMargins();
  writer.Raw("\x1b[2J");
  view_.marginBackground = blank.bg;
  PaintChanges(view_, grid, writer);
  PlaceTerminalCursor(AppearanceOfCursor(next.cursor), writer);
  valid_ = true;
  return bytes;
}

std::string Presenter::Update(const TermGrid& grid, const CursorAppearance& cursor) {
  std::vector<RowScroll> scrolls = FindRowScrolls(view_, grid);
  if (scrolls.empty()) {
    std::string bytes;
    EscapeWriter writer(bytes, view_.state, caps_);
    PaintChanges(view_, grid, writer);
    PlaceTerminalCursor(cursor, writer);
    return bytes;
  }
  // Each way is tried in full on a copy and the shortest kept.
  Attempt best = Encode(view_, grid, cursor, caps_, nullptr);
  for (const RowScroll& scroll : scrolls) {
    Attempt scrolled = Encode(view_, grid, cursor, caps_, &scroll);
    if (scrolled.bytes.size() < best.bytes.size()) best = std::move(scrolled);
  }
  view_ = std::move(best.view);
  return std::move(best.bytes);
}

std::string Presenter::Bracketed(std::string body) const {
  if (body.empty() || !caps_.synchronizedUpdate) return body;
  std::string framed;
  framed.reserve(body.size() + kBeginSynchronizedUpdate.size() + kEndSynchronizedUpdate.size());
  framed += kBeginSynchronizedUpdate;
  framed += body;
  framed += kEndSynchronizedUpdate;
  return framed;
}

void Presenter::Invalidate() {
  valid_ = false;
}

}  // namespace terminal
