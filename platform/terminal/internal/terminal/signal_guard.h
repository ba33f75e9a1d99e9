#pragma once

// The signals of a terminal run: the host's signal policy
// (host/signal_policy.h) with the terminal's extras, and what its handlers
// put back. Where the run cannot go on (a crash, SIGQUIT, a stop request)
// they put the terminal back themselves from a termios and a byte string
// prepared here, then let the signal take its default course.
//
// SIGHUP, SIGTERM, SIGINT: noted; the console core writes the marked forms
// and ends the run at its next key poll, key wait or sleep. Ctrl-C typed at
// the keyboard is a key, never a signal: the terminal is raw.
// SIGWINCH, SIGCONT: noted; the console redraws, or takes the terminal back.
// SIGTSTP: terminal put back, then the process stops; on SIGCONT, noted.
// SIGQUIT and every signal whose default ends the process: terminal put
// back and the unfinished file removed, then the signal's default action.
// SIGPIPE, SIGXFSZ: ignored.

#include <termios.h>

#include <string>
#include <string_view>

#include "host/signal_policy.h"

namespace terminal {

using host::NotedSignals;
// Held while a frame is written, so that it is never cut in the middle of a
// sequence.
using host::SignalsHeld;

// Process-wide: at most one exists at a time. The handlers are installed by
// the constructor and the previous dispositions come back with the
// destructor.
class SignalGuard {
 public:
  // `ttyFd` takes `original` back; `giveBack` is written to `outFd`, after
  // the palette's give-back once there is one.
  SignalGuard(int ttyFd, int outFd, const termios& original, const std::string& giveBack);
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  // Readable whenever something was noted.
  int WakeFd() const { return policy_.WakeFd(); }
  NotedSignals TakeNoted() { return policy_.TakeNoted(); }

  // Puts the terminal back as it was found (async-signal-safe). With
  // `discardInput` the keys still waiting are thrown away.
  void GiveBackTerminal(bool discardInput);

  // Called before the first change to the terminal's palette: every end
  // from then on writes `bytes`, which put its colours back.
  void SetPaletteGiveBack(std::string_view bytes);

  // After a write or read found the terminal gone: nothing more is written.
  void MarkTerminalGone();
  // The terminal stopped taking output: the give-back throws away what it
  // has not taken, writes only what it takes at once and waits for nothing.
  void MarkOutputStuck();

 private:
  bool prepared_;  // what the handlers put back, filled before they go in
  host::SignalPolicy policy_;
};

}  // namespace terminal
