#include "window/end_signals.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "window/sdl_library.h"

namespace window {

EndSignals::EndSignals() : policy_({}), eventType_(Sdl().RegisterEvents(1)) {
  const int wakeFd = policy_.WakeFd();
  if (wakeFd < 0) return;  // the core's own event checks still see the note
  // It lives as long as the process: the run ends by _exit or a signal,
  // never by returning past the console. It drains the pipe itself, so
  // that it sleeps again at once; the note stays for EndRequest.
  std::thread([wakeFd, type = eventType_] {
    for (;;) {
      pollfd fd{wakeFd, POLLIN, 0};
      if (poll(&fd, 1, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if ((fd.revents & (POLLNVAL | POLLERR | POLLHUP)) != 0) return;
      char buffer[64];
      while (read(wakeFd, buffer, sizeof buffer) > 0) {
      }
      SDL_Event event{};
      event.type = type;
      Sdl().PushEvent(&event);
    }
  }).detach();
}

}  // namespace window
