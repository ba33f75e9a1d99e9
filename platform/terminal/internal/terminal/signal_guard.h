#pragma once

// The signals of a terminal run. Handlers do only async-signal-safe work:
// they note what arrived and wake the console through a pipe, or, where the
// run cannot go on (a crash, Ctrl-C sent by kill, a stop request), they put
// the terminal back themselves from a termios and a byte string prepared
// here, then let the signal take its default course.
//
// SIGHUP, SIGTERM: noted; the console core ends the run at its next key poll,
// key wait or sleep.
// SIGWINCH, SIGCONT: noted; the console redraws, or takes the terminal back.
// SIGTSTP: terminal put back, then the process stops; on SIGCONT, noted.
// SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL and every other
// signal whose default ends the process (SIGALRM, SIGUSR1, SIGXCPU, the
// real-time signals, ...): terminal put back and the unfinished file
// removed (screen/unfinished_file.h), then the signal's default action
// (death, core dump).
// SIGPIPE: ignored, so a vanished terminal ends nothing by itself.
// SIGXFSZ: ignored, so a form file past the file size limit is a failed
// write (a disk write error) rather than the end of the run.

#include <signal.h>
#include <termios.h>

#include <string>

namespace terminal {

// What the handlers noted since the last TakeNoted.
struct NotedSignals {
  int endSignal = 0;  // SIGHUP or SIGTERM, the first one to arrive
  bool resized = false;
  bool continued = false;
};

// Process-wide: at most one exists at a time. The handlers are installed by
// the constructor and the previous dispositions come back with the
// destructor.
class SignalGuard {
 public:
  // `ttyFd` takes `original` back; `giveBack` is written to `outFd` first,
  // and `paletteReset` after it once SetPaletteRedefined was called.
  SignalGuard(int ttyFd, int outFd, const termios& original, const std::string& giveBack,
              const std::string& paletteReset);
  ~SignalGuard();
  SignalGuard(const SignalGuard&) = delete;
  SignalGuard& operator=(const SignalGuard&) = delete;

  // Readable whenever something was noted.
  int WakeFd() const;
  NotedSignals TakeNoted();

  // Puts the terminal back as it was found (async-signal-safe). With
  // `discardInput` the keys still waiting are thrown away.
  void GiveBackTerminal(bool discardInput);

  // Called before the first change to the terminal's palette: every end
  // from then on resets it.
  void SetPaletteRedefined();

  // After a write or read found the terminal gone: nothing more is written.
  void MarkTerminalGone();
  bool TerminalGone() const;

};

// Holds off the signals that end or stop the run (and the noted ones) for
// its lifetime, so that a frame is never cut in the middle of a sequence.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace terminal
