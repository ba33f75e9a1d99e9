#include "terminal/presenter.h"

#include <vector>

#include "terminal/escape_writer.h"
#include "terminal/frame_painter.h"
#include "terminal/row_scroll.h"

namespace terminal {
namespace {

constexpr std::string_view kBeginSynchronizedUpdate = "\x1b[?2026h";
constexpr std::string_view kEndSynchronizedUpdate = "\x1b[?2026l";

}  // namespace

void Presenter::Encode(const TermGrid& grid, const CursorAppearance& cursor,
                       const RowScroll* scroll, Attempt& attempt) const {
  attempt.bytes.clear();
  attempt.view = view_;
  EscapeWriter writer(attempt.bytes, attempt.view.state, caps_);
  if (scroll) ScrollRows(attempt.view, *scroll, writer);
  PaintChanges(attempt.view, grid, writer);
  PlaceTerminalCursor(cursor, writer);
}

Presenter::Presenter(TerminalCaps caps) : caps_(caps) {}

std::string Presenter::Frame(const screen::Snapshot& next) {
  FillGridFromImage(next, caps_.colour, grid_);
  if (!valid_) return Bracketed(FirstPaint(next, grid_));
  return Bracketed(Update(grid_, AppearanceOfCursor(next.cursor)));
}

std::string Presenter::FirstPaint(const screen::Snapshot& next, const TermGrid& grid) {
  ForgetView(view_);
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
  std::size_t best = 0;
  Encode(grid, cursor, nullptr, attempts_[best]);
  for (const RowScroll& scroll : scrolls) {
    Attempt& trial = attempts_[1 - best];
    Encode(grid, cursor, &scroll, trial);
    if (trial.bytes.size() < attempts_[best].bytes.size()) best = 1 - best;
  }
  view_ = attempts_[best].view;
  return std::move(attempts_[best].bytes);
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
