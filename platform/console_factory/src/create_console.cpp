/*
 * Chooses where the program's screen appears and where its forms are written. A door or telnet
 * request goes to the board console alone; otherwise the terminal is tried first and the desktop
 * window second.
 */
#include "platform/create_console.h"

#include "board/create_board_console.h"
#include "terminal/create_console.h"
#include "window_choice.h"

namespace platform {

std::unique_ptr<screen::Console> CreateConsole(const ConsoleRequest& request, std::string* whyNot) {
  // An explicit request for the window does not fall back to the terminal.
  if (request.window) return OpenWindow(request, whyNot);
  std::unique_ptr<screen::Console> console = terminal::CreateConsole(whyNot);
  // Without a terminal the reason stays the terminal's: a window that fails
  // too was only a second try.
  if (console == nullptr && DesktopAvailable()) console = OpenWindow(request, nullptr);
  return console;
}

OpenedConsole OpenConsole(const ConsoleRequest& request) {
  OpenedConsole opened;
  if (!request.doorFile.empty() || request.telnet) {
    board::BoardConsole caller =
        board::CreateBoardConsole({.dropFile = request.doorFile,
                                   .outputFolder = request.outputFolder,
                                   .idleMinutes = request.telnetIdleMinutes});
    opened.console = std::move(caller.console);
    opened.exitCode = caller.exitCode;
    opened.whyNot = std::move(caller.whyNot);
    opened.formFolder = std::move(caller.formFolder);
    return opened;
  }
  // `exitCode` keeps its default of 1 here, and `whyNot` may hold the terminal's reason even when
  // the window then opened: a non-null console is what tells success.
  opened.console = CreateConsole(request, &opened.whyNot);
  opened.formFolder = request.outputFolder;
  return opened;
}

}  // namespace platform
