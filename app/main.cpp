// The executable: the command line, the terminal console, the program entry.

#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/form_files.h"
#include "app/program.h"
#include "screen/console.h"
#include "screen/heap_overflow.h"
#include "terminal/create_console.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (std::optional<int> exitCode = app::HandleCommandLine(args, std::cout, std::cerr)) {
    return *exitCode;
  }
  // Lives for the rest of the process: the run ends inside the console.
  std::unique_ptr<screen::Console> console = terminal::CreateConsole(nullptr);
  if (console == nullptr) {
    std::cerr << "vorlaine-appgen: needs an interactive terminal\n";
    return 1;
  }
  screen::ConsoleBinding binding(*console);
  screen::InstallHeapOverflowHandler();
  // A hang-up or a termination request still writes the marked forms.
  console->SetEndHook(&app::SaveMarkedFormsUnattended);
  app::RunProgram();
}
