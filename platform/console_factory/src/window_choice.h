#pragma once

// The window as the factory sees it: built in or not (CMake picks the
// source file that answers).

#include <memory>
#include <string>

#include "platform/create_console.h"
#include "screen/console.h"

namespace platform {

// True when a desktop display is there to open a window on; never without
// the window built in.
bool DesktopAvailable();

// The window console, or nothing (and `*whyNot`, if given, says why).
std::unique_ptr<screen::Console> OpenWindow(const ConsoleRequest& request, std::string* whyNot);

}  // namespace platform
