#pragma once

// A board's caller as the console: a door started by the board with a drop
// file, or a telnet caller handed over on standard input and output by a
// listener (a systemd socket unit, inetd, socat). Each session writes its
// forms into a folder of its own.

#include <memory>
#include <string>

#include "screen/console.h"

namespace board {

struct BoardRequest {
  std::string dropFile;      // the door's drop file; empty: a telnet caller
  std::string outputFolder;  // where the session folders are made
  int idleMinutes = 10;      // a telnet caller silent this long is hung up on
};

struct BoardConsole {
  // Nothing when the session does not start; then `exitCode` ends the run
  // and `whyNot` (if not empty) says why, after the program's name.
  std::unique_ptr<screen::Console> console;
  int exitCode = 0;
  std::string whyNot;
  std::string formFolder;  // the session's own, made under the output folder
};

// The exit code of a drop file that cannot be used; nothing is touched then.
inline constexpr int kBadDropFileExitCode = 64;

BoardConsole CreateBoardConsole(const BoardRequest& request);

}  // namespace board
