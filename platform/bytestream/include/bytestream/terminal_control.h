#pragma once

// The control sequences with which the console takes a terminal over and
// gives it back. Neither clears the screen: what the program last showed
// stays when it ends.

#include <string>

#include "bytestream/presenter.h"

namespace bytestream {

// Cursor hidden until the first frame places it; pasted text bracketed.
std::string TakeOverSequence();

// Everything a frame may have changed back to the terminal's defaults: a
// control sequence cut short ended (CAN), synchronized update ended (when the terminal has it),
// scroll margins reset (the cursor kept where it is), colours reset, the cursor shape reset (where
// the terminal knows DECSCUSR), the cursor colour reset (where it was set),
// autowrap on, bracketed paste off, the cursor shown.
std::string GiveBackSequence(const TerminalCaps& caps, bool cursorShapes);

}  // namespace bytestream
