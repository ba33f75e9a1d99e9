/*
 * Reports no desktop and answers every open request with null and, if asked, a reason.
 */
#include "window_choice.h"

namespace platform {

bool DesktopAvailable() {
  return false;
}

std::unique_ptr<screen::Console> OpenWindow(const ConsoleRequest&, std::string* whyNot) {
  if (whyNot != nullptr) *whyNot = "built without the window (VORLAINE_WINDOW=OFF)";
  return nullptr;
}

}  // namespace platform
