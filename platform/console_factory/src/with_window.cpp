/*
 * Forwards both calls to the window library, handing it getenv for the desktop check and mapping
 * the request onto its options.
 */
#include <cstdlib>

#include "window/create_window_console.h"
#include "window_choice.h"

namespace platform {

bool DesktopAvailable() {
  return window::DesktopAvailable(std::getenv);
}

std::unique_ptr<screen::Console> OpenWindow(const ConsoleRequest& request, std::string* whyNot) {
  return window::CreateWindowConsole(
      {.monitorAspect = request.monitorAspect, .formsFolder = request.outputFolder}, whyNot);
}

}  // namespace platform
