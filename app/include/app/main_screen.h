#pragma once

// The three windows of the main screen, owned by the program entry from
// start-up to shut-down. The saving screen reuses InfoWindow.

#include "toolkit/window.h"

namespace app {

extern toolkit::WindowPtr BackdropWindow;  // (1,15)-(80,25)
extern toolkit::WindowPtr MenuWindow;      // (3,16)-(11,24)
extern toolkit::WindowPtr InfoWindow;      // (13,16)-(78,24)

// Creates the three windows, draws them at once and writes the usage text
// into InfoWindow. The menu itself is painted by the caller.
void OpenMainScreen();

// Releases MenuWindow, InfoWindow and BackdropWindow, in that order. None
// saved its background, so the screen keeps showing them.
void CloseMainScreen();

}  // namespace app
