/*
 * Draws each snapshot through one presenter into one 80x25 emulator, from the first image on, so a
 * test can check both a frame's bytes and the screen that all frames so far add up to.
 */
#include "support/presented_terminal.h"

#include "support/vterm_screen_check.h"

namespace support {

PresentedTerminal::PresentedTerminal(const bytestream::TerminalCaps& caps,
                                     const screen::Snapshot& first)
    : caps_(caps), presenter_(caps), vt_(80, 25, true) {
  vt_.Feed(presenter_.Frame(first));
}

std::string PresentedTerminal::Frame(const screen::Snapshot& image) {
  std::string bytes = presenter_.Frame(image);
  vt_.Feed(bytes);
  return bytes;
}

::testing::AssertionResult PresentedTerminal::Shows(const screen::Snapshot& image) const {
  return TerminalShows(vt_, image, caps_);
}

}  // namespace support
