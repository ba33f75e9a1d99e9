#pragma once

// Where the program is shown: the options that pick the display, apart
// from the rest of the command line.

#include <string>
#include <string_view>
#include <vector>

namespace app {

struct DisplayOptions {
  bool window = false;         // --window: the PC window, not the terminal
  bool monitorAspect = false;  // --window=4:3: at a 4:3 monitor's aspect
  std::string doorFile;        // --door FILE: a board's door with this drop file
  bool telnet = false;         // --telnet: a telnet caller on standard input and output
  int telnetIdleMinutes = 10;  // --telnet-idle MINUTES: silence before the hang-up
  // What is wrong with them (after the program's name); empty when nothing.
  std::string refused;
};

// Takes every --window, --window=4:3, --door FILE, --telnet and
// --telnet-idle MINUTES (or --name=VALUE) out of `args`, leaving the rest
// in their order.
DisplayOptions TakeDisplayOptions(std::vector<std::string_view>& args);

}  // namespace app
