#pragma once

// The one place that picks the console's backend for the executable: the
// terminal, or the desktop window where it is built in.

#include <memory>
#include <string>

#include "screen/console.h"

namespace platform {

// What the command line asks of the display.
struct ConsoleRequest {
  bool window = false;             // the PC window, not the terminal
  bool monitorAspect = false;      // the window at a 4:3 monitor's aspect
  std::string doorFile;            // a board's door with this drop file
  bool telnet = false;             // a telnet caller on standard input and output
  int telnetIdleMinutes = 10;      // a telnet caller silent this long is hung up on
  std::string outputFolder = ".";  // the forms', where a caller's session folder is made
};

// The terminal when there is one, else the window when a desktop is there
// (started from a file manager or a launcher); `request.window` asks for
// the window alone. Nothing (and `*whyNot` says why, in words that follow
// the program's name) when no console can be opened; then nothing about the
// process has been changed. Otherwise the console ends the run.
std::unique_ptr<screen::Console> CreateConsole(const ConsoleRequest& request, std::string* whyNot);

// What OpenConsole gives.
struct OpenedConsole {
  // Nothing when the run does not start: then `exitCode` ends it, and
  // `whyNot` (when not empty) says why.
  std::unique_ptr<screen::Console> console;
  int exitCode = 1;
  std::string whyNot;
  // Where the forms go: the output folder, or a board caller's session
  // folder made under it.
  std::string formFolder;
};

// A board's door or telnet caller where the request asks for one (a bad
// drop file or a caller without ANSI ends the run before anything is
// touched), else as CreateConsole.
OpenedConsole OpenConsole(const ConsoleRequest& request);

}  // namespace platform
