#include "bytestream/presenter.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "bytestream/escape_writer.h"
#include "bytestream/frame_painter.h"
#include "bytestream/row_scroll.h"

namespace bytestream {
namespace {

constexpr std::string_view kBeginSynchronizedUpdate = "\x1b[?2026h";
constexpr std::string_view kEndSynchronizedUpdate = "\x1b[?2026l";

// Below this many cells to draw, clearing the screen first cannot pay.
constexpr int kCellsWorthAClear = 400;

// With back-colour erase, the whole terminal erased in `bg`: every cell is
// then known to be a blank of that colour, margin included.
void EraseAll(TerminalView& view, const TermColour& bg, EscapeWriter& writer) {
  TermCell blank{' ', writer.state().pen.fg, bg, false};
  writer.PenFor(blank);
  writer.EraseScreen();
  blank = {' ', writer.state().pen.fg, bg, writer.state().pen.blink, writer.state().pen.rendition};
  view.cells.fill(blank);
  view.known.fill(true);
  view.marginBackground = bg;
}

int CellsToDraw(const TerminalView& view, const TermGrid& grid) {
  int cells = 0;
  for (int i = 0; i < kGridCells; ++i)
    cells += !view.known[i] || !LooksSame(view.cells[i], grid[i]);
  return cells;
}

// The background of most of the blanks the next frame holds: what a clear
// before drawing it would best fill the screen with.
std::optional<TermColour> CommonestBlankBackground(const TermGrid& grid) {
  std::vector<std::pair<TermColour, int>> counts;
  for (const TermCell& cell : grid) {
    if (cell.glyph != ' ') continue;
    auto it = std::find_if(counts.begin(), counts.end(),
                           [&](const auto& entry) { return entry.first == cell.bg; });
    if (it == counts.end()) {
      counts.push_back({cell.bg, 1});
    } else {
      ++it->second;
    }
  }
  if (counts.empty()) return std::nullopt;
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

}  // namespace

void Presenter::Encode(const TermGrid& grid, const CursorAppearance& cursor,
                       const RowScroll* scroll, const TermColour* clearIn, Attempt& attempt) const {
  attempt.bytes.clear();
  attempt.view = view_;
  EscapeWriter writer(attempt.bytes, attempt.view.state, caps_);
  if (clearIn) EraseAll(attempt.view, *clearIn, writer);
  if (scroll) ScrollRows(attempt.view, *scroll, writer);
  PaintChanges(attempt.view, grid, writer);
  PlaceTerminalCursor(cursor, writer);
}

Presenter::Presenter(TerminalCaps caps) : caps_(caps) {
  if (caps_.boardSubset) {
    caps_.colour = ColourMode::Ansi16;
    caps_.synchronizedUpdate = false;
    caps_.repeat = false;
    caps_.paletteQuery = false;
    caps_.cursorColour = false;
  }
}

std::string Presenter::Frame(const screen::Snapshot& next) {
  FillGridFromImage(next, caps_.colour, grid_);
  // The colours first, so that no cell shows in an old one.
  std::string body;
  if (caps_.colour == ColourMode::PcPalette) body = PaletteChanges(next.dac, grid_);
  const std::size_t coloursEnd = body.size();
  body += valid_ ? Update(grid_, ShownCursor(next)) : FirstPaint(next, grid_);
  // Some terminals repaint after OSC 4 only once more output follows: where
  // nothing does, the cursor's visibility said again changes nothing else.
  if (coloursEnd > 0 && body.size() == coloursEnd) RepeatCursorVisibility(body);
  return Bracketed(std::move(body));
}

std::string Presenter::PaletteChanges(const std::array<screen::Rgb, 256>& dac,
                                      const TermGrid& grid) {
  // Only the colours some cell shows: one nobody sees is set when a cell
  // first takes it.
  std::array<bool, 16> used{};
  for (const TermCell& cell : grid) {
    used[cell.bg.index & 15] = true;
    if (cell.glyph != ' ') used[cell.fg.index & 15] = true;
  }
  std::string entries;
  for (int pc = 0; pc < 16; ++pc) {
    Rgb8 colour = screen::TextColourRgb(dac, pc);
    std::optional<Rgb8>& shown = palette_[PcColourSlot(pc)];
    if (!used[PcColourSlot(pc)] || shown == colour) continue;
    AppendPaletteEntry(entries, PcColourSlot(pc), colour);
    shown = colour;
  }
  // All of them in one string: one sequence to parse, one repaint.
  if (entries.empty()) return entries;
  return std::string(kPaletteStringStart) + entries + std::string(kPaletteStringEnd);
}

void Presenter::RepeatCursorVisibility(std::string& bytes) {
  EscapeWriter writer(bytes, view_.state, caps_);
  writer.ShowCursor(view_.state.cursorVisible.value_or(false));
}

void Presenter::UsePaletteColours() {
  caps_.colour = ColourMode::PcPalette;
  Invalidate();
}

std::string Presenter::FirstPaint(const screen::Snapshot& next, const TermGrid& grid) {
  ForgetView(view_);
  view_.rows = rows_;
  std::string bytes;
  EscapeWriter writer(bytes, view_.state, caps_);
  // Cleared in the mode's blank (light grey on black, 07h, through the
  // palette) so that a larger terminal shows a blank margin in colours of
  // our choosing. Where the clear fills in that colour, the blanks it made
  // are not drawn again; elsewhere all 80x25 cells are drawn, trusting
  // nothing the clear left there.
  TermCell blank = CellOfAttribute(' ', 0x07, next.dac, caps_.colour);
  writer.ResetPen({blank.fg, blank.bg, false});
  if (!caps_.boardSubset) writer.ResetScrollMargins();
  if (caps_.backColourErase) {
    EraseAll(view_, blank.bg, writer);
  } else {
    writer.EraseScreen();
    view_.marginBackground = blank.bg;
  }
  PaintChanges(view_, grid, writer);
  PlaceTerminalCursor(ShownCursor(next), writer);
  valid_ = true;
  return bytes;
}

std::string Presenter::Update(const TermGrid& grid, const CursorAppearance& cursor) {
  // A board client has no scroll margins.
  std::vector<RowScroll> scrolls;
  if (!caps_.boardSubset) scrolls = FindRowScrolls(view_, grid);
  std::optional<TermColour> clearIn;
  if (caps_.backColourErase && CellsToDraw(view_, grid) >= kCellsWorthAClear) {
    clearIn = CommonestBlankBackground(grid);
  }
  if (scrolls.empty() && !clearIn) {
    std::string bytes;
    EscapeWriter writer(bytes, view_.state, caps_);
    PaintChanges(view_, grid, writer);
    PlaceTerminalCursor(cursor, writer);
    return bytes;
  }
  // Each way is tried in full on a copy and the shortest kept.
  std::size_t best = 0;
  Encode(grid, cursor, nullptr, nullptr, attempts_[best]);
  for (const RowScroll& scroll : scrolls) {
    Attempt& trial = attempts_[1 - best];
    Encode(grid, cursor, &scroll, nullptr, trial);
    if (trial.bytes.size() < attempts_[best].bytes.size()) best = 1 - best;
  }
  if (clearIn) {
    Attempt& trial = attempts_[1 - best];
    Encode(grid, cursor, nullptr, &*clearIn, trial);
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
  // The terminal may have been reset meanwhile (a stop gives its palette
  // back): every colour is set again.
  palette_.fill(std::nullopt);
}

void Presenter::UseUtf8Glyphs() {
  caps_.utf8 = true;
  Invalidate();
}

void Presenter::SetTerminalRows(int rows) {
  rows_ = std::clamp(rows, 1, screen::kRows);
  Invalidate();
}

CursorAppearance Presenter::ShownCursor(const screen::Snapshot& next) const {
  CursorAppearance shown = AppearanceOfCursor(next.cursor);
  if (shown.row > rows_) shown.visible = false;
  if (shown.visible && shown.column >= 1 && shown.column <= screen::kColumns && shown.row >= 1) {
    std::uint8_t attr = next.video[screen::CellOffset(shown.column, shown.row) + 1];
    shown.colour = screen::TextColourRgb(next.dac, attr & 0x0F);
  }
  return shown;
}

}  // namespace bytestream
