#pragma once

// The three windows of the main screen, owned by the program entry from
// start-up to shut-down. The saving screen reuses InfoWindow.

#include "toolkit/window.h"

namespace app {

extern toolkit::WindowPtr BackdropWindow;  // (1,15)-(80,25)
extern toolkit::WindowPtr MenuWindow;      // (3,16)-(11,24)
extern toolkit::WindowPtr InfoWindow;      // (13,16)-(78,24)

}  // namespace app
