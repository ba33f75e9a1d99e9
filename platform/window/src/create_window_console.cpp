#include "window/create_window_console.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "window/sdl_library.h"
#include "window/window_console.h"

namespace window {
namespace {

bool Named(const char* value) {
  return value != nullptr && *value != '\0';
}

// SDL falls back to drivers that draw into memory when no desktop answers;
// such a window is one only when asked for by name (SDL_VIDEODRIVER, as the
// tests and benchmarks do).
bool Invisible(const char* driver) {
  if (driver == nullptr) return true;
  bool offscreen = std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return offscreen && (asked == nullptr || std::strcmp(asked, driver) != 0);
}

}  // namespace

bool DesktopAvailable(const std::function<const char*(const char*)>& environment) {
  return Named(environment("DISPLAY")) || Named(environment("WAYLAND_DISPLAY"));
}

std::unique_ptr<screen::Console> CreateWindowConsole(const WindowOptions& options,
                                                     std::string* whyNot) {
  auto fail = [whyNot](std::string reason) -> std::unique_ptr<screen::Console> {
    if (whyNot != nullptr) *whyNot = "no window system: " + std::move(reason);
    return nullptr;
  };
  if (std::string why; !LoadSdl(&why)) return fail(why);
  // Only the desktops the environment names are tried (SDL_VIDEODRIVER, if
  // set, names its own).
  if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
    std::string drivers;
    if (Named(std::getenv("WAYLAND_DISPLAY"))) drivers = "wayland";
    if (Named(std::getenv("DISPLAY"))) drivers += drivers.empty() ? "x11" : ",x11";
    if (drivers.empty()) return fail("neither DISPLAY nor WAYLAND_DISPLAY is set");
    Sdl().SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  // The console takes SIGHUP and SIGTERM itself, to save the marked forms.
  Sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) return fail(Sdl().GetError());
  if (Invisible(Sdl().GetCurrentVideoDriver())) {
    Sdl().Quit();
    return fail("no desktop display answers");
  }
  auto backend = std::make_unique<WindowBackend>(options);
  if (!backend->Open(whyNot)) {
    backend.reset();
    Sdl().Quit();
    return nullptr;
  }
  return std::make_unique<screen::Console>(std::move(backend));
}

}  // namespace window
