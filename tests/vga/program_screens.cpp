#include "program_screens.h"

#include <stdexcept>

#include "app/form_file_io.h"
#include "app/program.h"
#include "host/system_file_io.h"
#include "screen/headless_console.h"
#include "screen/key_codes.h"
#include "support/scratch_dir.h"

namespace vga {
namespace {

std::string Extended(std::uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

}  // namespace

std::vector<ProgramScreen> ProgramScreens() {
  const std::string down = Extended(screen::kScanDown);
  return {
      {"title", ""},
      {"form", down + down + "\rzork\rann smith"},
      {"saving", down + down + "\rzork\rann smith\x1b\x1b"},
  };
}

screen::Snapshot ScreenAfterKeys(std::string_view keys) {
  // The saving screen writes form files where it runs.
  support::CurrentScratchDir scratch;
  if (!scratch.entered()) throw std::runtime_error("no scratch directory");
  screen::HeadlessConsole console;
  console.SetRecordFrames(false);
  screen::ConsoleBinding binding(console);
  console.PushKeys(keys);
  host::SystemFileIo systemFiles;
  const app::FormFileIo formFileIo{systemFiles};
  try {
    app::RunProgram(formFileIo);
  } catch (const screen::KeysExhausted&) {
    return screen::TakeSnapshot(console.machine(),
                                screen::FrameClock::FrameIndex(console.Now()));
  } catch (const screen::ProgramExit&) {
  }
  throw std::runtime_error("the program ended before it waited for a key");
}

}  // namespace vga
