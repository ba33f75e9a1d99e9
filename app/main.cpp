// The executable: the command line, the console (a terminal or the PC
// window), the program entry.

#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/display_options.h"
#include "app/form_file_io.h"
#include "app/form_files.h"
#include "app/program.h"
#include "platform/create_console.h"
#include "screen/console.h"
#include "screen/heap_overflow.h"

namespace {

std::unique_ptr<screen::Console> OpenConsole(const app::DisplayOptions& display) {
  std::string whyNot;
  std::unique_ptr<screen::Console> console = platform::CreateConsole(
      {.window = display.window, .monitorAspect = display.monitorAspect}, &whyNot);
  if (console == nullptr) std::cerr << "vorlaine-appgen: " << whyNot << '\n';
  return console;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const app::DisplayOptions display = app::TakeDisplayOptions(args);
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
  std::unique_ptr<screen::Console> console = OpenConsole(display);
  if (console == nullptr) return 1;
  screen::ConsoleBinding binding(*console);
  screen::InstallHeapOverflowHandler();
  // The operating system's io; like the console, it lives until the process
  // ends.
  app::FormFileIo formFileIo;
  // A hang-up or a termination request still writes the marked forms.
  console->SetEndHook([&formFileIo] { app::SaveMarkedFormsUnattended(formFileIo); });
  app::RunProgram(formFileIo);
}
