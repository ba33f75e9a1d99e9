#pragma once

// The signals of a window run: the host's signal policy
// (host/signal_policy.h), with nothing to put back outside the process.
// SIGHUP, SIGTERM and SIGINT are noted by their handlers; a thread of its
// own waits on the policy's wake pipe and posts an event to SDL's queue, so
// that the console's SDL wait wakes and ends the run at its next event, as
// the terminal console does at its next operation. SIGQUIT and the crashes
// remove the unfinished file and end the process at once.

#include <SDL.h>

#include "host/signal_policy.h"

namespace window {

class EndSignals {
 public:
  // Installs the policy and starts the waking thread.
  EndSignals();
  EndSignals(const EndSignals&) = delete;
  EndSignals& operator=(const EndSignals&) = delete;

  // The SDL event type of the wake-up.
  Uint32 EventType() const { return eventType_; }
  // The end request that arrived first (a signal number), or 0.
  int EndRequest() { return policy_.TakeNoted().endSignal; }

 private:
  host::SignalPolicy policy_;
  Uint32 eventType_ = 0;
};

}  // namespace window
