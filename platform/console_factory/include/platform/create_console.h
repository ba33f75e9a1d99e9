#pragma once

// The one place that picks the console's backend for the executable: the
// terminal, or the desktop window where it is built in.

#include <memory>
#include <string>

#include "screen/console.h"

namespace platform {

// What the command line asks of the display.
struct ConsoleRequest {
  bool window = false;         // the PC window, not the terminal
  bool monitorAspect = false;  // the window at a 4:3 monitor's aspect
};

// The terminal when there is one, else the window when a desktop is there
// (started from a file manager or a launcher); `request.window` asks for
// the window alone. Nothing (and `*whyNot` says why, in words that follow
// the program's name) when no console can be opened; then nothing about the
// process has been changed. Otherwise the console ends the run.
std::unique_ptr<screen::Console> CreateConsole(const ConsoleRequest& request, std::string* whyNot);

}  // namespace platform
