#pragma once

// The seam between the console core and what shows it: a backend (headless,
// terminal, window, web page) supplies these primitives and makes no pacing
// decision of its own. The core (screen/console.h) holds one and calls it;
// a backend never calls back up, it reports what happened when polled.

#include <string_view>

#include "screen/key_queue.h"
#include "screen/machine.h"
#include "screen/snapshot.h"

namespace screen {

// The end requests a backend reports, by their POSIX signal numbers: a
// closed tab is a hang-up too.
inline constexpr int kHangUpSignal = 1;      // SIGHUP
inline constexpr int kTerminateSignal = 15;  // SIGTERM

// What happened outside the program since the last poll.
struct BackendEvents {
  // A hang-up (closed tab or terminal) or termination request, by
  // its signal number; 0 for none.
  int endSignal = 0;
  // What the backend showed is gone (resize, continue after a stop): the
  // next scan-out draws the whole picture, at once.
  bool redrawNeeded = false;
  // The user closed what shows the console (the window): the user's own
  // end, with the marked forms saved by the end hook and status 0.
  bool closed = false;
};

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // The console clock: monotonic nanoseconds since the backend started.
  virtual Nanos Now() const = 0;

  // Sleeps (in the kernel, or the window system's or browser's event loop,
  // never spinning) until the clock reaches `deadline`, an event Poll would
  // report comes, or, with `wakeOnInput`, input is ready to read.
  // `deadline` may be the largest Nanos: no deadline. May return early; the
  // core checks again and calls it anew. Without `wakeOnInput` the core has
  // no room for more keys: pending input must not end the sleep then.
  virtual void Await(Nanos deadline, bool wakeOnInput) = 0;

  // Moves the input that has arrived into `keys` as PC key codes, never
  // blocking and never beyond keys.room(); what does not fit stays with the
  // backend or at its source (the tty, the event queue) for the next call.
  // Called only when there is room. False once no input can come any more
  // (the terminal hung up): a wait for a key then ends the run as a hang-up.
  virtual bool Read(KeyQueue& keys) = 0;

  // Shows `snapshot`, the whole screen. The core calls it only with a
  // picture that differs from the last one shown, or after a redraw was
  // reported. Returns false when the backend cannot take it now (a link
  // that is full); its Await then also wakes as soon as it can take more,
  // and the core offers the picture again at that wake-up.
  virtual bool Show(const Snapshot& snapshot) = 0;

  // What happened since the last call. Cheap and never blocking: the core
  // calls it at every point where it acts on events.
  virtual BackendEvents Poll() { return {}; }

  // Ends the process with `code`; a backend puts back what it changed
  // first, then writes `report` (if not empty) to stderr.
  [[noreturn]] virtual void End(int code, std::string_view report) = 0;
  // Ends the run as the signal would; by default with exit code 128 + signal.
  [[noreturn]] virtual void EndBySignal(int signal);
};

}  // namespace screen
