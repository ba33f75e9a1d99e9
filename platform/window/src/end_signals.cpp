#include "window/end_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <thread>

#include "window/sdl_library.h"

namespace window {
namespace {

sigset_t EndSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGTERM);
  return set;
}

}  // namespace

EndSignals::EndSignals() : eventType_(Sdl().RegisterEvents(1)) {
  sigset_t set = EndSignalSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // It lives as long as the process: the run ends by _exit or a signal,
  // never by returning past the console.
  std::thread([set, type = eventType_] {
    for (;;) {
      int signal = 0;
      if (sigwait(&set, &signal) != 0) continue;
      SDL_Event event{};
      event.type = type;
      event.user.code = signal;
      Sdl().PushEvent(&event);
    }
  }).detach();
}

}  // namespace window
