#pragma once

// Appends control sequences and glyphs to a frame's bytes and keeps the
// terminal state in step with what it wrote. Every motion it offers is the
// cheapest the terminal state allows.

#include <cstdint>
#include <string>

#include "bytestream/terminal_caps.h"
#include "bytestream/terminal_view.h"

namespace bytestream {

class EscapeWriter {
 public:
  // `out` and `state` must outlive the writer.
  EscapeWriter(std::string& out, TerminalState& state, const TerminalCaps& caps)
      : out_(out), state_(state), caps_(caps) {}

  // SGR 0 and then every part of `pen`, in one sequence.
  void ResetPen(const Pen& pen);
  // One SGR holding only what `cell` needs and the pen lacks; nothing when
  // the pen already draws it.
  void PenFor(const TermCell& cell);

  // Nothing when the cursor is known to stand there; a column move on the
  // same row; an absolute move otherwise.
  void MoveTo(int column, int row);
  // The bytes MoveTo would write.
  std::size_t MoveCost(int column, int row) const;
  void MoveAbsolute(int column, int row);
  // Draws the glyph at the cursor and moves it on by one cell.
  void Glyph(std::uint8_t glyph);
  // REP: the glyph just drawn `count` times more, the cursor moving on.
  void Repeat(int count);
  static std::size_t RepeatCost(int count);

  void ShowCursor(bool visible);
  void SetCursorStyle(CursorStyle style);
  // OSC 12 with the colour as #rrggbb.
  void SetCursorColour(screen::Rgb8 colour);

  // Scroll margins (DECSTBM) and their reset; both home the cursor.
  void SetScrollMargins(int top, int bottom);
  void ResetScrollMargins();
  void DeleteLine();  // DL 1 at the cursor's row, within the margins
  void InsertLine();  // IL 1

  // Erases in the pen's background (on a terminal with back-colour erase);
  // none of them moves the cursor. ED 2: the whole terminal. EL 0: from the
  // cursor to the end of its line. ECH: `count` cells from the cursor.
  void EraseScreen();
  void EraseToLineEnd();
  void EraseCharacters(int count);
  static std::size_t EraseCharactersCost(int count);
  static constexpr std::size_t kEraseToLineEndCost = 3;

  // Plain bytes that change no tracked state.
  void Raw(std::string_view bytes) { out_ += bytes; }
  // Bytes written by another writer, and the state they leave behind.
  void Append(std::string_view bytes, const TerminalState& after) {
    out_ += bytes;
    state_ = after;
  }

  const TerminalState& state() const { return state_; }
  const TerminalCaps& caps() const { return caps_; }

 private:
  struct Move {
    enum Kind { None, Forward, Back, Column, Position } kind;
    int count;  // cells for Forward and Back, the column for Column
    std::size_t bytes;
  };
  Move PlanMove(int column, int row) const;
  void Csi() { out_ += "\x1b["; }
  void Number(int n);

  std::string& out_;
  TerminalState& state_;
  // The whole pen in the board subset's terms, from a reset.
  void BoardPen(const Pen& pen);

  const TerminalCaps& caps_;
};

}  // namespace bytestream
