#include "bytestream/terminal_control.h"

namespace bytestream {

std::string TakeOverSequence() {
  return "\x1b[?25l\x1b[?2004h";
}

std::string GiveBackSequence(const TerminalCaps& caps, bool cursorShapes) {
  // CAN first: a frame cut short may have left the terminal inside a
  // control sequence.
  std::string s = "\x18";
  if (caps.synchronizedUpdate) s += "\x1b[?2026l";
  // DECSTBM homes the cursor; saving and restoring it around keeps the
  // shell prompt where the program put the cursor.
  s += "\x1b"
       "7\x1b[r\x1b"
       "8";
  s += "\x1b[0m";
  if (cursorShapes) s += "\x1b[0 q";
  if (caps.cursorColour) s += "\x1b]112\x1b\\";
  s += "\x1b[?7h\x1b[?2004l\x1b[?25h";
  return s;
}

}  // namespace bytestream
