/*
 * Turns pen changes, cursor moves, glyphs and erases into escape sequences appended to `out_`, and
 * records in `state_` the pen, cursor and cursor looks the terminal then has. `PenFor` and
 * `MoveTo` compare what is wanted with `state_` and send the difference, so a sequence that
 * changes these must be recorded there or later output goes wrong. The cost functions price a
 * sequence without writing it, which lets a caller weigh alternatives first. Erasing and moving
 * lines changes cells, which are not tracked here: the caller has to update its own copy.
 */
#include "bytestream/escape_writer.h"

#include "bytestream/colour_mapping.h"
#include "bytestream/decimal.h"
#include "codepage/cp437_glyphs.h"

namespace bytestream {
namespace {

// Right for 0 to 999; a larger number would be counted as three digits and its cost come out too
// low.
int Digits(int n) {
  return n < 10 ? 1 : n < 100 ? 2 : 3;
}

// CSI, the number unless it is the default 1, the final byte.
std::size_t OneParameterBytes(int n) {
  return n == 1 ? 3 : 3 + Digits(n);
}

}  // namespace

void EscapeWriter::Number(int n) {
  AppendDecimal(out_, n);
}

// States the whole pen after an SGR 0 without looking at `state_`, so it also works when the
// terminal's pen is not known. The leading 0 is why no rendition needs its "off" code here.
void EscapeWriter::ResetPen(const Pen& pen) {
  if (caps_.boardSubset) return BoardPen(pen);
  Csi();
  out_ += "0;";
  AppendColourParams(out_, pen.fg, false, caps_.colour);
  out_ += ';';
  AppendColourParams(out_, pen.bg, true, caps_.colour);
  if (pen.blink) out_ += ";5";
  if (pen.rendition & kBold) out_ += ";1";
  if (pen.rendition & kUnderline) out_ += ";4";
  if (pen.rendition & kReverse) out_ += ";7";
  out_ += 'm';
  state_.pen = pen;
}

void EscapeWriter::BoardPen(const Pen& pen) {
  // From the reset on: bold is the bright half of the foreground, so a
  // darker colour after a bright one needs the reset anyway.
  Csi();
  out_ += '0';
  // Foreground 12 becomes ";1" here and ";34" below: bold for the bright half, 12 & 7 = 4 for the
  // colour.
  if (pen.fg.index >= 8) out_ += ";1";
  if (pen.blink) out_ += ";5";
  out_ += ";3";
  out_ += static_cast<char>('0' + (pen.fg.index & 7));
  out_ += ";4";
  out_ += static_cast<char>('0' + (pen.bg.index & 7));
  out_ += 'm';
  state_.pen = pen;
}

void EscapeWriter::PenFor(const TermCell& cell) {
  Pen& pen = state_.pen;
  if (caps_.boardSubset) {
    if (PenDraws(pen, cell)) return;
    return BoardPen({cell.fg, cell.bg, cell.blink, 0});
  }
  // On a blank, a differing foreground or blink is not sent; the pen keeps its old one, and the
  // next glyph with ink is compared against that.
  bool ink = cell.glyph != ' ';
  bool fg = ink && !(pen.fg == cell.fg);
  bool bg = !(pen.bg == cell.bg);
  bool blink = ink && pen.blink != cell.blink;
  // Bold shows only in ink; underline and reverse on blanks too.
  std::uint8_t relevant = ink ? 0xFF : kBlankRenditions;
  // The bits that differ and matter. With bold and underline set (3) and a blank wanting reverse
  // (4), 7 & 6 leaves 6: "24;7" goes out, bold stays on, and the pen ends as 5.
  std::uint8_t renditions = (pen.rendition ^ cell.rendition) & relevant;
  if (!fg && !bg && !blink && renditions == 0) return;
  Csi();
  bool first = true;
  auto separate = [&] {
    if (!first) out_ += ';';
    first = false;
  };
  if (fg) {
    separate();
    AppendColourParams(out_, cell.fg, false, caps_.colour);
  }
  if (bg) {
    separate();
    AppendColourParams(out_, cell.bg, true, caps_.colour);
  }
  if (blink) {
    separate();
    out_ += cell.blink ? "5" : "25";
  }
  static constexpr struct {
    std::uint8_t bit;
    const char* on;
    const char* off;
  } kRenditions[] = {{kBold, "1", "22"}, {kUnderline, "4", "24"}, {kReverse, "7", "27"}};
  for (const auto& r : kRenditions) {
    if ((renditions & r.bit) == 0) continue;
    separate();
    out_ += (cell.rendition & r.bit) != 0 ? r.on : r.off;
  }
  out_ += 'm';
  // Just what was sent is recorded, so `pen` stays what the terminal really has and not what the
  // cell asked for.
  if (fg) pen.fg = cell.fg;
  if (bg) pen.bg = cell.bg;
  if (blink) pen.blink = cell.blink;
  pen.rendition =
      static_cast<std::uint8_t>((pen.rendition & ~renditions) | (cell.rendition & renditions));
}

EscapeWriter::Move EscapeWriter::PlanMove(int column, int row) const {
  const CursorTrack& at = state_.cursor;
  if (caps_.boardSubset && at.known && at.exact && at.row == row && at.column == column) {
    return {Move::None, 0, 0};
  }
  if (!at.known || at.row != row || caps_.boardSubset) {
    // CSI and the final H are 3 bytes, and parameters equal to 1 are left out: row 5, column 1
    // costs 4, row 5, column 10 costs 7.
    std::size_t bytes = 3;
    if (row != 1 || column != 1) bytes += Digits(row);
    if (column != 1) bytes += 1 + Digits(column);
    return {Move::Position, 0, bytes};
  }
  Move absolute{Move::Column, column, OneParameterBytes(column)};
  // After glyphs of uncertain width only an absolute column is safe.
  if (!at.exact) return absolute;
  if (at.column == column) return {Move::None, 0, 0};
  int distance = column > at.column ? column - at.column : at.column - column;
  Move relative{column > at.column ? Move::Forward : Move::Back, distance,
                OneParameterBytes(distance)};
  // From column 10 to 12, "CSI 2 C" takes 4 bytes against 5 for "CSI 12 G"; on a tie the absolute
  // move wins.
  return relative.bytes < absolute.bytes ? relative : absolute;
}

std::size_t EscapeWriter::MoveCost(int column, int row) const {
  return PlanMove(column, row).bytes;
}

void EscapeWriter::MoveTo(int column, int row) {
  Move move = PlanMove(column, row);
  if (move.kind == Move::Position) return MoveAbsolute(column, row);
  if (move.kind == Move::None) return;
  Csi();
  if (move.count != 1) Number(move.count);
  out_ += move.kind == Move::Forward ? 'C' : move.kind == Move::Back ? 'D' : 'G';
  state_.cursor.column = column;
  // A relative move is planned only from an exact column, and an absolute one makes the column
  // certain again, so this holds for both.
  state_.cursor.exact = true;
}

void EscapeWriter::MoveAbsolute(int column, int row) {
  Csi();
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
  if (caps_.cp437) {
    // The control bytes would act, not show: their stand-ins instead.
    out_ +=
        glyph < 32 || glyph == 127 ? codepage::Cp437AsciiStandIn(glyph) : static_cast<char>(glyph);
  } else if (caps_.utf8) {
    out_ += codepage::Cp437Utf8(glyph);
    if (!ascii) at.exact = false;
  } else {
    out_ += codepage::Cp437AsciiStandIn(glyph);
  }
  // Past the last column the cursor waits to wrap (or, in a wider
  // terminal, stands in column 81): either way no longer tracked.
  if (++at.column > screen::kColumns) at.known = false;
}

// Must directly follow the glyph to be repeated; `count` is the number of further copies. `exact`
// is left alone, so a run of glyphs of uncertain width stays uncertain.
void EscapeWriter::Repeat(int count) {
  Csi();
  if (count != 1) Number(count);
  out_ += 'b';
  CursorTrack& at = state_.cursor;
  at.column += count;
  if (at.column > screen::kColumns) at.known = false;
}

std::size_t EscapeWriter::RepeatCost(int count) {
  return OneParameterBytes(count);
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

void EscapeWriter::SetCursorColour(screen::Rgb8 colour) {
  static constexpr char kHex[] = "0123456789abcdef";
  out_ += "\x1b]12;#";
  for (std::uint8_t v : {colour.red, colour.green, colour.blue}) {
    out_ += kHex[v >> 4];
    out_ += kHex[v & 15];
  }
  // Ends the OSC string; without it the terminal would take the bytes that follow as part of the
  // colour.
  out_ += "\x1b\\";
  state_.cursorColour = colour;
}

// Setting margins also moves the terminal's cursor, so its position is forgotten and the next
// `MoveTo` is an absolute one.
void EscapeWriter::SetScrollMargins(int top, int bottom) {
  Csi();
  Number(top);
  out_ += ';';
  Number(bottom);
  out_ += 'r';
  state_.cursor.known = false;
}

void EscapeWriter::ResetScrollMargins() {
  out_ += "\x1b[r";
  state_.cursor.known = false;
}

// Acts on the cursor's row and shifts the rows below it within the margins, so margins and
// position must be set first.
void EscapeWriter::DeleteLine() {
  out_ += "\x1b[M";
}

void EscapeWriter::InsertLine() {
  out_ += "\x1b[L";
}

void EscapeWriter::EraseScreen() {
  out_ += "\x1b[2J";
}

void EscapeWriter::EraseToLineEnd() {
  out_ += "\x1b[K";
}

// The cursor stays at the first erased cell, unlike after drawing spaces, so `state_` needs no
// change but going on past the run takes a move. Where erasing uses the background colour, the pen
// must be set beforehand.
void EscapeWriter::EraseCharacters(int count) {
  Csi();
  if (count != 1) Number(count);
  out_ += 'X';
}

std::size_t EscapeWriter::EraseCharactersCost(int count) {
  return OneParameterBytes(count);
}

}  // namespace bytestream
