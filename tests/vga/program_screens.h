#pragma once

// The program's own screens, taken from headless runs: what the reference
// images and the screenshots show.

#include <string>
#include <string_view>
#include <vector>

#include "screen/snapshot.h"

namespace vga {

struct ProgramScreen {
  std::string name;  // file name without ".png"
  std::string keys;  // typed ahead; an extended key is "\0" then its scan code
};

// The start-up screen, a form being filled in, the saving screen.
std::vector<ProgramScreen> ProgramScreens();

// Runs the program on a fresh headless console in a scratch directory, with
// `keys` typed ahead, until it waits for a key that is not there; returns
// what the screen shows then.
screen::Snapshot ScreenAfterKeys(std::string_view keys);

}  // namespace vga
