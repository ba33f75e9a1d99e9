#pragma once

// The window backend that knows when the program sleeps until a key comes
// with every key before taken: the moment a scripted user types next, so a
// run goes the same way however fast the machine is.

#include <limits>

#include "screen/console_backend.h"
#include "window/window_console.h"

namespace window {

class KeyWaitWindow : public WindowBackend {
 public:
  using WindowBackend::WindowBackend;

 protected:
  // Once for each such wait, before the window sleeps.
  virtual void AtKeyWait() = 0;

  bool Read(screen::KeyQueue& keys) override {
    bool more = WindowBackend::Read(keys);
    keysTaken_ = keys.empty();
    return more;
  }
  void Await(screen::Nanos deadline, bool wakeOnInput) override {
    // Only a wait for a key: sleeps with a deadline are the program's own
    // pauses (effects, the fade), in which a user need not type.
    if (keysTaken_ && wakeOnInput && deadline == std::numeric_limits<screen::Nanos>::max()) {
      keysTaken_ = false;
      AtKeyWait();
    }
    WindowBackend::Await(deadline, wakeOnInput);
  }

 private:
  bool keysTaken_ = false;  // every key so far is in the program's hands
};

}  // namespace window
