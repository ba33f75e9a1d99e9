// The executable: the command line, the console (a terminal or the PC
// window), the program entry.

#include <cstdlib>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "app/display_options.h"
#include "app/form_file_io.h"
#include "app/form_files.h"
#include "app/program.h"
#include "host/process.h"
#include "host/system_file_io.h"
#include "host/unfinished_file.h"
#include "platform/create_console.h"
#include "screen/console.h"
#include "screen/heap_overflow.h"

namespace {

platform::OpenedConsole OpenConsole(const app::DisplayOptions& display,
                                    const std::string& outputFolder) {
  platform::OpenedConsole opened =
      platform::OpenConsole({.window = display.window,
                             .monitorAspect = display.monitorAspect,
                             .doorFile = display.doorFile,
                             .telnet = display.telnet,
                             .telnetIdleMinutes = display.telnetIdleMinutes,
                             .outputFolder = outputFolder});
  if (opened.console == nullptr && !opened.whyNot.empty()) {
    std::cerr << "vorlaine-appgen: " << opened.whyNot << '\n';
  }
  return opened;
}

int Start(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const app::DisplayOptions display = app::TakeDisplayOptions(args);
  if (!display.refused.empty()) {
    std::cerr << "vorlaine-appgen: " << display.refused << '\n';
    return app::kUsageExitCode;
  }
  app::RunSettings settings;
  // The operating system's files; like the console, they live until the
  // process ends.
  host::SystemFileIo systemFiles;
  if (std::optional<int> exitCode = app::HandleCommandLine(
          args, [](const char* name) { return std::getenv(name); }, systemFiles,
          VORLAINE_RECRUITER_ADDRESS, settings, std::cout, std::cerr)) {
    return *exitCode;
  }
  app::RecruiterAddress = settings.recruiterAddress;
  // Lives for the rest of the process: the run ends inside the console.
  platform::OpenedConsole opened = OpenConsole(display, settings.outputFolder);
  if (opened.console == nullptr) return opened.exitCode;
  std::unique_ptr<screen::Console> console = std::move(opened.console);
  screen::ConsoleBinding binding(*console);
  screen::InstallHeapOverflowHandler(&host::RemoveUnfinishedFile);
  app::FormFileIo formFileIo{systemFiles, opened.formFolder};
  // A hang-up, a termination request or an interrupt still writes the
  // marked forms.
  console->SetEndHook([&formFileIo] { app::SaveMarkedFormsUnattended(formFileIo); });
  try {
    app::RunProgram(formFileIo);
  } catch (const std::bad_alloc&) {
    // Thrown past the handler: the same end, the forms saved first.
    screen::BoundConsole().EndByHeapOverflow();
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Start(argc, argv);
  } catch (const std::bad_alloc&) {
    // Before the console took the terminal, or while it did: what it had
    // changed is put back as it unwound. Nothing is allocated here.
    host::EndProcess(203, "Runtime error 203\n");
  }
}
