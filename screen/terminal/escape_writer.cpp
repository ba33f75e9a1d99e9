/*
 * Turns pen, cursor and scrolling requests into escape sequences appended to a string. The state
 * beside it records what the terminal holds after those bytes, and PenFor and MoveTo compare
 * against it to send only what differs. Whatever makes the cursor position uncertain has to mark
 * it so, or a later MoveTo would leave out a move that is needed.
 */
#include "terminal/escape_writer.h"

#include "terminal/colour_mapping.h"
#include "terminal/cp437_glyphs.h"

namespace terminal {
namespace {

void AppendParamSeparator(std::string& params) {
  if (!params.empty()) params += ';';
}

// A count of 1 is the default and is left out, which saves a byte.
std::string CursorForward(int n) {
  return n == 1 ? std::string("\x1b[C") : "\x1b[" + std::to_string(n) + "C";
}
std::string CursorBack(int n) {
  return n == 1 ? std::string("\x1b[D") : "\x1b[" + std::to_string(n) + "D";
}
std::string ColumnAbsolute(int column) {
  return column == 1 ? std::string("\x1b[G") : "\x1b[" + std::to_string(column) + "G";
}

}  // namespace

void EscapeWriter::Number(int n) {
  out_ += std::to_string(n);
}

void EscapeWriter::ResetPen(const Pen& pen) {
  // The leading 0 clears all attributes, so blink needs a code only when it is on.
  std::string params = "0;";
  AppendColourParams(params, pen.fg, false, caps_.colour);
  params += ';';
  AppendColourParams(params, pen.bg, true, caps_.colour);
  if (pen.blink) params += ";5";
  Csi();
  out_ += params;
  out_ += 'm';
  state_.pen = pen;
}

void EscapeWriter::PenFor(const TermCell& cell) {
  Pen& pen = state_.pen;
  // A space shows neither foreground nor blink, so those differences wait in the pen until a
  // visible glyph needs them.
  bool ink = cell.glyph != ' ';
  std::string params;
  if (ink && !(pen.fg == cell.fg)) {
    AppendColourParams(params, cell.fg, false, caps_.colour);
    pen.fg = cell.fg;
  }
  if (!(pen.bg == cell.bg)) {
    AppendParamSeparator(params);
    AppendColourParams(params, cell.bg, true, caps_.colour);
    pen.bg = cell.bg;
  }
  if (ink && pen.blink != cell.blink) {
    AppendParamSeparator(params);
    params += cell.blink ? "5" : "25";
    pen.blink = cell.blink;
  }
  if (params.empty()) return;
  Csi();
  out_ += params;
  out_ += 'm';
}

void EscapeWriter::MoveTo(int column, int row) {
  CursorTrack& at = state_.cursor;
  if (at.known && at.row == row) {
    if (at.exact) {
      if (at.column == column) return;
      std::string relative =
          column > at.column ? CursorForward(column - at.column) : CursorBack(at.column - column);
      std::string absolute = ColumnAbsolute(column);
      // From column 9 to 10 the relative form takes 3 bytes against 5. From 5 to 7 both take 4,
      // and a tie goes to the absolute form.
      out_ += relative.size() < absolute.size() ? relative : absolute;
    } else {
      // After glyphs of uncertain width only an absolute column is safe.
      out_ += ColumnAbsolute(column);
    }
    at.column = column;
    at.exact = true;
    return;
  }
  MoveAbsolute(column, row);
}

void EscapeWriter::MoveAbsolute(int column, int row) {
  Csi();
  // Missing parameters mean 1: the home position is sent as ESC[H, row 5 column 1 as ESC[5H, and
  // row 1 column 10 as ESC[1;10H.
  if (row != 1 || column != 1) Number(row);
  if (column != 1) {
    out_ += ';';
    Number(column);
  }
  out_ += 'H';
  state_.cursor = {column, row, true, true};
}

void EscapeWriter::Glyph(std::uint8_t glyph) {
  CursorTrack& at = state_.cursor;
  bool ascii = glyph >= 32 && glyph < 127;
  if (caps_.utf8) {
    out_ += Cp437Utf8(glyph);
    // Terminals may disagree on the width of such a glyph. The row still holds, so the next MoveTo
    // sends a column even if the count already matches.
    if (!ascii) at.exact = false;
  } else {
    out_ += Cp437AsciiStandIn(glyph);
  }
  // Past the last column the cursor waits to wrap (or, in a wider
  // terminal, stands in column 81): either way no longer tracked.
  if (++at.column > screen::kColumns) at.known = false;
}

void EscapeWriter::ShowCursor(bool visible) {
  out_ += visible ? "\x1b[?25h" : "\x1b[?25l";
  state_.cursorVisible = visible;
}

void EscapeWriter::SetCursorStyle(CursorStyle style) {
  // DECSCUSR 1 blinking block, 3 blinking underline: the PC's cursor blinks.
  out_ += style == CursorStyle::Block ? "\x1b[1 q" : "\x1b[3 q";
  state_.cursorStyle = style;
}

void EscapeWriter::SetScrollMargins(int top, int bottom) {
  Csi();
  Number(top);
  out_ += ';';
  Number(bottom);
  out_ += 'r';
  // Setting the margins also moves the terminal's cursor, so the next MoveTo must give both row
  // and column.
  state_.cursor.known = false;
}

void EscapeWriter::ResetScrollMargins() {
  out_ += "\x1b[r";
  state_.cursor.known = false;
}

void EscapeWriter::DeleteLine() {
  out_ += "\x1b[M";
}

void EscapeWriter::InsertLine() {
  out_ += "\x1b[L";
}

}  // namespace terminal
