#include "window/display_loss.h"

#include <dlfcn.h>

#include <cstring>
#include <utility>

#include "screen/console.h"
#include "window/sdl_library.h"

namespace window {
namespace {

// Xlib's handler types, without Xlib's headers: both take the display, the
// protocol one its error event, by pointer.
using IoErrorHandler = int (*)(void* display);
using ErrorHandler = int (*)(void* display, void* errorEvent);

bool gLost = false;

[[noreturn]] void EndAsHangUp() {
  gLost = true;
  // A plain call on the stack of the Xlib call that failed, no signal
  // handler: the end hook may write the forms as ever. Past this point
  // nothing calls Xlib, so its locks and broken state do not matter.
  screen::BoundConsole().EndByLostDisplay();
}

// Xlib exits the process once this returns: it never does.
int OnIoError(void*) {
  EndAsHangUp();
}

// SDL catches the errors it expects itself; any other one (the window
// destroyed under the program, BadWindow) would end the process.
int OnProtocolError(void*, void*) {
  EndAsHangUp();
}

}  // namespace

void WatchForDisplayLoss() {
  static bool watching = false;
  if (std::exchange(watching, true)) return;
  const char* driver = Sdl().GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
  // SDL has loaded Xlib already; this finds the same library.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (xlib == nullptr) return;
  auto setIo =
      reinterpret_cast<IoErrorHandler (*)(IoErrorHandler)>(dlsym(xlib, "XSetIOErrorHandler"));
  auto setProtocol =
      reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
  if (setIo != nullptr) setIo(OnIoError);
  if (setProtocol != nullptr) setProtocol(OnProtocolError);
}

bool DisplayLost() {
  return gLost;
}

}  // namespace window
