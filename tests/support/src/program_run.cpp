#include "support/program_run.h"

#include <fstream>
#include <iterator>

#include "app/program.h"
#include "support/scratch_dir.h"

namespace support {
namespace {

// The current directory for as long as it lives, given back on any way out.
class InFolder {
 public:
  explicit InFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return;
    home_ = std::filesystem::current_path();
    std::filesystem::current_path(folder);
  }
  ~InFolder() {
    std::error_code ignored;
    if (!home_.empty()) std::filesystem::current_path(home_, ignored);
  }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::filesystem::path home_;
};

std::map<std::string, std::string> FilesIn(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

}  // namespace

void EnterProgram(app::FormFileIo& io, const std::filesystem::path& folder) {
  InFolder in(folder);
  app::RunProgram(io);
}

ProgramRun RunProgram(screen::HeadlessConsole& console, const ProgramRunOptions& options) {
  ScratchDir scratch;
  const std::filesystem::path& folder = options.folder.empty() ? scratch.path() : options.folder;
  app::FormFileIo systemIo;
  app::FormFileIo& io = options.io != nullptr ? *options.io : systemIo;

  screen::ConsoleBinding binding(console);
  console.SetRecordFrames(options.recordFrames);
  if (!options.keys.empty()) console.PushKeys(options.keys);
  for (const KeysAt& k : options.scheduled) console.ScheduleKeys(k.at, k.bytes);

  ProgramRun run;
  try {
    EnterProgram(io, folder);
  } catch (const screen::ProgramExit& exit) {
    run.end = ProgramRun::End::kExited;
    run.exitCode = exit.code;
    run.report = console.lastReport();
  } catch (const screen::KeysExhausted&) {
    run.end = ProgramRun::End::kWaitedForAKey;
  }
  run.endScreen =
      screen::TakeSnapshot(console.machine(), screen::FrameClock::FrameIndex(console.Now()));
  run.frames = console.frames();
  run.shown = console.shown();
  run.files = FilesIn(folder);
  return run;
}

ProgramRun RunProgram(const ProgramRunOptions& options) {
  screen::HeadlessConsole console;
  return RunProgram(console, options);
}

}  // namespace support
