#pragma once

// What the presenter knows the terminal shows: the cells it drew, the pen
// it set, where the cursor stands. The terminal keeps all of it between
// frames, so the presenter keeps this copy for as long as the terminal is
// not reset behind its back.

#include <array>
#include <optional>

#include "bytestream/cursor_appearance.h"
#include "bytestream/term_grid.h"

namespace bytestream {

// The colours, blink and renditions that the next glyph is drawn with.
struct Pen {
  TermColour fg{};
  TermColour bg{};
  bool blink = false;
  std::uint8_t rendition = 0;  // Rendition bits
  friend constexpr bool operator==(const Pen&, const Pen&) = default;
};

// Whether a glyph drawn with `pen` looks like `cell`.
constexpr bool PenDraws(const Pen& pen, const TermCell& cell) {
  return LooksSame({cell.glyph, pen.fg, pen.bg, pen.blink, pen.rendition}, cell);
}

struct CursorTrack {
  int column = 1;  // 1-based
  int row = 1;
  bool known = false;
  // Known from an absolute move with only ASCII drawn since. After other
  // glyphs a terminal that draws them at another width may have drifted.
  bool exact = false;
};

struct TerminalState {
  Pen pen{};
  CursorTrack cursor{};
  std::optional<bool> cursorVisible;
  std::optional<CursorStyle> cursorStyle;
  std::optional<screen::Rgb8> cursorColour;  // what OSC 12 last set
};

struct TerminalView {
  TermGrid cells{};
  std::array<bool, kGridCells> known{};  // false where the content is not known
  TerminalState state{};
  // What the clear left beside and below the 80x25 cells in a larger
  // terminal; lines the terminal inserts must keep it there.
  TermColour marginBackground{};
  // The screen's rows the terminal has room for, from the top: 24 in a
  // terminal of 24 rows, whose last row is the bottom edge of a panel.
  int rows = screen::kRows;
};

// Forgets everything in place; assigning a fresh TerminalView would build
// the 26 KB temporary on the stack.
inline void ForgetView(TerminalView& view) {
  view.cells.fill(TermCell{});
  view.known.fill(false);
  view.state = TerminalState{};
  view.marginBackground = TermColour{};
}

}  // namespace bytestream
