#include "platform/create_console.h"

#include "terminal/create_console.h"
#include "window_choice.h"

namespace platform {

std::unique_ptr<screen::Console> CreateConsole(const ConsoleRequest& request, std::string* whyNot) {
  if (request.window) return OpenWindow(request, whyNot);
  std::unique_ptr<screen::Console> console = terminal::CreateConsole(whyNot);
  // Without a terminal the reason stays the terminal's: a window that fails
  // too was only a second try.
  if (console == nullptr && DesktopAvailable()) console = OpenWindow(request, nullptr);
  return console;
}

}  // namespace platform
