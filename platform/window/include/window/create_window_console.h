#pragma once

// The console in a desktop window: the emulated VGA monitor in text mode 3,
// pixel for pixel, with the PC's keyboard.

#include <functional>
#include <memory>
#include <string>

#include "screen/console.h"

namespace window {

struct WindowOptions {
  // 720x400 shown at 720x540 (times the scale), as a 4:3 monitor stretched
  // it; otherwise square pixels.
  bool monitorAspect = false;
  // Where the program writes the form files; once the run has ended, the
  // window's title names it and the forms written there.
  std::string formsFolder = {};
};

// True when a desktop display is there to open a window on (DISPLAY or
// WAYLAND_DISPLAY set). `environment` is getenv or a stand-in for it.
bool DesktopAvailable(const std::function<const char*(const char*)>& environment);

// Nothing (and `*whyNot` says why) when no window can be opened; then
// nothing about the process has been changed. Otherwise the window is open
// until the console ends the run; closing it is a hang-up.
std::unique_ptr<screen::Console> CreateWindowConsole(const WindowOptions& options,
                                                     std::string* whyNot);

}  // namespace window
