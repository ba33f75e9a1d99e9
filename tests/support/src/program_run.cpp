/*
 * Runs the application inside the test's own process on a headless console, with its keys queued
 * or scheduled beforehand, and gathers the outcome: how it ended, its last screen, its frames and
 * its files. The application leaves by exceptions, which are caught here and turned into fields of
 * the result.
 */
#include "support/program_run.h"

#include <fstream>
#include <iterator>

#include "app/form_file_io.h"
#include "app/program.h"
#include "host/system_file_io.h"
#include "support/scratch_dir.h"

namespace support {
namespace {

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

ProgramRun RunProgram(screen::HeadlessConsole& console, const ProgramRunOptions& options) {
  ScratchDir scratch;
  const std::filesystem::path& folder = options.folder.empty() ? scratch.path() : options.folder;
  host::SystemFileIo systemFiles;
  const app::FormFileIo io{.files = options.files != nullptr ? *options.files : systemFiles,
                           .folder = folder.string()};

  // The console is bound before the application starts and stays bound until this function
  // returns.
  screen::ConsoleBinding binding(console);
  console.SetRecordFrames(options.recordFrames);
  if (!options.keys.empty()) console.PushKeys(options.keys);
  for (const KeysAt& k : options.scheduled) console.ScheduleKeys(k.at, k.bytes);

  ProgramRun run;
  // A plain return from the application throws nothing and leaves run.end at its default.
  try {
    app::RunProgram(io);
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
  // The files must be read before the return, when the scratch directory is removed.
  run.files = FilesIn(folder);
  return run;
}

ProgramRun RunProgram(const ProgramRunOptions& options) {
  screen::HeadlessConsole console;
  return RunProgram(console, options);
}

}  // namespace support
