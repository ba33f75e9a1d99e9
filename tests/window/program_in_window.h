#pragma once

// The program run in a child process on a window backend of a test's own,
// SDL's video started there first.

#include <SDL.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "app/form_file_io.h"
#include "app/form_files.h"
#include "app/program.h"
#include "host/system_file_io.h"
#include "window/sdl_library.h"
#include "window/window_console.h"

namespace window {

// The child's exit codes for a setup that failed, before the run.
inline constexpr int kNoSdl = 89, kNoVideo = 90, kNoWindow = 91;

// Loads SDL and starts its video (the driver SDL_VIDEODRIVER names), or
// ends the child.
inline void StartVideoOrExit() {
  if (!LoadSdl(nullptr)) _exit(kNoSdl);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) _exit(kNoVideo);
}

// Opens `backend`'s window and runs the program on it, the forms written
// into the current folder by the operating system's files; the run ends the
// process. The backend lives as long as the process.
[[noreturn]] inline void RunProgramInWindow(WindowBackend* backend) {
  if (!backend->Open(nullptr)) _exit(kNoWindow);
  auto* console = new screen::Console(std::unique_ptr<screen::ConsoleBackend>(backend));
  static screen::ConsoleBinding binding(*console);
  static host::SystemFileIo systemFiles;
  static const app::FormFileIo formFileIo{systemFiles};
  console->SetEndHook([] { app::SaveMarkedFormsUnattended(formFileIo); });
  app::RunProgram(formFileIo);
}

}  // namespace window
