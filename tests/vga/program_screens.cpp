#include "program_screens.h"

#include <stdexcept>

#include "screen/key_codes.h"
#include "support/program_run.h"

namespace vga {

std::vector<ProgramScreen> ProgramScreens() {
  const std::string down = screen::ExtendedKey(screen::kScanDown);
  return {
      {"title", ""},
      {"form", down + down + "\rzork\rann smith"},
      {"saving", down + down + "\rzork\rann smith\x1b\x1b"},
  };
}

screen::Snapshot ScreenAfterKeys(std::string_view keys) {
  // The saving screen writes form files, in a scratch folder of the run's.
  support::ProgramRun run = support::RunProgram({.keys = std::string(keys), .recordFrames = false});
  if (run.end != support::ProgramRun::End::kWaitedForAKey) {
    throw std::runtime_error("the program ended before it waited for a key");
  }
  return run.endScreen;
}

}  // namespace vga
