#include "program_screens.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "app/form_file_io.h"
#include "app/program.h"
#include "screen/headless_console.h"
#include "screen/key_codes.h"

namespace vga {
namespace {

// The current directory, moved to an empty scratch directory for as long as
// it lives: the saving screen writes form files.
class ScratchDirectory {
 public:
  ScratchDirectory() : home_(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlaine-vga-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch directory");
    path_ = pattern;
    std::filesystem::current_path(path_);
  }
  ~ScratchDirectory() {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(path_);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  std::filesystem::path home_;
  std::filesystem::path path_;
};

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
  ScratchDirectory scratch;
  screen::HeadlessConsole console;
  console.SetRecordFrames(false);
  screen::ConsoleBinding binding(console);
  console.PushKeys(keys);
  app::FormFileIo formFileIo;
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
