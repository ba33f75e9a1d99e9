#pragma once

// The whole program run on a console with no display: keys typed ahead or
// arriving on the virtual clock, the form files written to a folder, and
// what came of it (how it ended, its report, the screens, the files).

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "screen/file_io.h"
#include "screen/headless_console.h"
#include "screen/snapshot.h"

namespace support {

// Keys that arrive when the virtual clock reaches `at`.
struct KeysAt {
  screen::Nanos at;
  std::string bytes;
};

struct ProgramRunOptions {
  std::string keys = {};               // typed ahead from the start
  std::vector<KeysAt> scheduled = {};  // arriving later
  bool recordFrames = true;            // what a monitor shows at every retrace
  screen::FileIo* files = nullptr;     // the host's file system when null
  // Where the form files land; when empty, a scratch folder of the run's own
  // that goes after the files are read back.
  std::filesystem::path folder = {};
};

struct ProgramRun {
  enum class End {
    kExited,         // through the console's end: exitCode and report
    kWaitedForAKey,  // for one the run was not given
  };
  End end = End::kExited;
  int exitCode = -1;
  std::string report;          // what the end wrote to stderr
  screen::Snapshot endScreen;  // as the run ended or waited
  // The console's records: the screen at every retrace (when recorded), and
  // what the pacing handed the backend to show.
  std::vector<screen::Snapshot> frames;
  std::vector<screen::Snapshot> shown;
  // Every file in the folder on the disk afterwards, by name, with its bytes.
  std::map<std::string, std::string> files;
};

// Runs the program on `console` (bound for the run; its key-wait hooks may
// script a user) until it ends or waits for a key it was not given.
ProgramRun RunProgram(screen::HeadlessConsole& console, const ProgramRunOptions& options = {});
// The same on a fresh headless console.
ProgramRun RunProgram(const ProgramRunOptions& options = {});

}  // namespace support
