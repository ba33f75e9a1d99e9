#pragma once

// SIGHUP and SIGTERM in a window run: blocked in every thread and taken by
// one thread of their own, which posts each to SDL's event queue. The
// console then ends the run at its next event, as the terminal console does
// at its next operation; no handler runs inside the program.

#include <SDL.h>

namespace window {

class EndSignals {
 public:
  // Blocks the signals in the calling thread (and so in every thread started
  // after it, SDL's included) and starts the taking thread.
  EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // The SDL event type of a posted signal (its number in `user.code`).
  Uint32 EventType() const { return eventType_; }


 private:
  Uint32 eventType_ = 0;
};

}  // namespace window
