/*
 * Tells whether a terminal decodes UTF-8: a two-byte character is printed at column 1, and the
 * cursor then stands at column 2 if it was taken as one character, 3 if as two.
 */
#include "terminal/utf8_probe.h"

namespace terminal {

std::string Utf8ProbeSequence() {
  return "\x1b[1;1H\xc2\xa0\x1b[6n";
}

std::string Utf8ProbeErase() {
  return "\x1b[1;1H\x1b[2X";
}

std::optional<bool> Utf8FromAnswer(const bytestream::TerminalAnswer& answer) {
  if (answer.kind != bytestream::TerminalAnswer::Kind::CursorPosition || answer.row != 1)
    return std::nullopt;
  if (answer.column == 2) return true;
  if (answer.column == 3) return false;
  return std::nullopt;
}

}  // namespace terminal
