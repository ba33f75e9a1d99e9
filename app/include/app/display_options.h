#pragma once

// Where the program is shown: the options that pick the display, apart
// from the rest of the command line.

#include <string_view>
#include <vector>

namespace app {

struct DisplayOptions {
  bool window = false;         // --window: the PC window, not the terminal
  bool monitorAspect = false;  // --window=4:3: at a 4:3 monitor's aspect
};

// Takes every --window and --window=4:3 out of `args`, leaving the rest in
// their order.
DisplayOptions TakeDisplayOptions(std::vector<std::string_view>& args);

}  // namespace app
