#pragma once

// The signals of a native run, the same for every backend. Handlers do only
// async-signal-safe work: they note what arrived and wake the backend
// through a pipe, or, where the run cannot go on, they put back what the
// backend changed (its give-back) and let the signal take its course.
//
// SIGHUP, SIGTERM, SIGINT: end requests, noted; the console core writes the
// marked forms (its end hook) at its next key poll, key wait or sleep, and
// the run then dies of that signal.
// SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL and every other signal
// whose default ends the process (SIGALRM, SIGUSR1, SIGXCPU, the real-time
// signals, ...): the give-back, the unfinished file removed
// (host/unfinished_file.h), then the signal's default action (death, core
// dump). Complete files are left alone.
// SIGPIPE: ignored, so a vanished terminal or display ends nothing by itself.
// SIGXFSZ: ignored, so a form file past the file size limit is a failed
// write (a disk write error) rather than the end of the run.
// With the terminal's extras: SIGWINCH and SIGCONT noted; SIGTSTP gives
// back, then the process stops; on SIGCONT, noted.

#include <signal.h>

namespace host {

// What the handlers noted since the last TakeNoted.
struct NotedSignals {
  int endSignal = 0;  // SIGHUP, SIGTERM or SIGINT: the first one to arrive
  bool resized = false;
  bool continued = false;
};

struct SignalPolicyOptions {
  // Puts back what the backend changed (async-signal-safe): with
  // `discardInput` before the process dies, without it before it stops.
  // Nullptr: nothing to put back.
  void (*giveBack)(bool discardInput) = nullptr;
  // SIGWINCH and SIGCONT noted, SIGTSTP given back before the stop.
  bool terminalSignals = false;
};

// Process-wide: at most one exists at a time. The handlers are installed by
// the constructor and the previous dispositions come back with the
// destructor.
class SignalPolicy {
 public:
  explicit SignalPolicy(const SignalPolicyOptions& options);
  ~SignalPolicy();
  SignalPolicy(const SignalPolicy&) = delete;
  SignalPolicy& operator=(const SignalPolicy&) = delete;

  // Readable whenever something was noted since the last TakeNoted, or -1.
  int WakeFd() const;
  NotedSignals TakeNoted();
};

// Holds off the signals that end or stop the run (and the noted ones) in
// the calling thread for its lifetime, so that what is written is never cut
// in the middle.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace host
