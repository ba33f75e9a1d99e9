// The executable: the command line, the terminal console, the program entry.

#include <cstdlib>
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
  app::RunSettings settings;
  if (std::optional<int> exitCode =
          app::HandleCommandLine(args, [](const char* name) { return std::getenv(name); },
                                 VORLAINE_RECRUITER_ADDRESS, settings,
                                 std::cout, std::cerr)) {
    return *exitCode;
  }
  app::RecruiterAddress = settings.recruiterAddress;
  app::FormFileFolder = settings.outputFolder;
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
