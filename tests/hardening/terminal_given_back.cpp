/*
 * Compares the terminal's mode first, then writes probes to the emulated screen and reads the
 * cells back, returning at the first check that fails. Each probe places the cursor itself, so
 * none depends on where the one before left it, but the screen's earlier contents are overwritten.
 */
#include "terminal_given_back.h"

#include <string>

namespace hardening {

::testing::AssertionResult TerminalGivenBack(support::AppSession& app) {
  if (!support::SameMode(app.modeBefore(), app.modeNow())) {
    return ::testing::AssertionFailure() << "the terminal's mode was not put back";
  }
  if (!app.cursorVisible()) return ::testing::AssertionFailure() << "the cursor stays hidden";

  // A line feed on the last row scrolls the whole screen only when no
  // scroll margins are left.
  app.FeedTerminal("\x1b[1;1Hmargin probe");
  const std::string secondRow = app.Text(1, 2, 80);
  app.FeedTerminal("\x1b[25;1H\n");
  if (app.Text(1, 1, 80) != secondRow) {
    return ::testing::AssertionFailure() << "scroll margins are still set";
  }

  app.FeedTerminal("\x1b[12;40HC");
  const VTermScreenCell cell = app.Cell(40, 12);
  if (cell.chars[0] != 'C' || !VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ||
      !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) || cell.attrs.bold || cell.attrs.underline ||
      cell.attrs.italic || cell.attrs.blink || cell.attrs.reverse) {
    return ::testing::AssertionFailure() << "text after the run is not in the default colours";
  }

  // Columns 75 to 80 take 012345, and the wrap carries 6789 to the start of row 21.
  app.FeedTerminal("\x1b[20;75H0123456789");
  if (app.Text(75, 20, 6) != "012345" || app.Text(1, 21, 4) != "6789") {
    return ::testing::AssertionFailure() << "autowrap is off";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace hardening
