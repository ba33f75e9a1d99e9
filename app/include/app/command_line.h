#pragma once

// The command line: the run-time settings, or --help and --version, which
// answer and end the run. Anything else is a usage error.

#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "screen/file_io.h"
#include "screen/pstring.h"

namespace app {

// BSD's EX_USAGE: a bad argument or setting.
inline constexpr int kUsageExitCode = 64;
// BSD's EX_IOERR: the help or the version could not be written.
inline constexpr int kAnswerNotWrittenExitCode = 74;

// What a run takes from outside, checked.
struct RunSettings {
  screen::PString recruiterAddress;  // code page 437
  std::string outputFolder;          // an existing folder
};

// The value of an environment variable, or nullptr (getenv's contract).
using EnvironmentLookup = std::function<const char*(const char*)>;

// `args` are the arguments after the program name. Each setting comes from
// its option, else its environment variable, else its default: the
// build's `defaultRecruiter` (UTF-8) and the current folder; `files` checks
// the folder. Returns the exit code when the run ends here, having written
// the answer to `out` or the error to `err`; nothing when the program is to
// run with `settings`.
std::optional<int> HandleCommandLine(std::span<const std::string_view> args,
                                     const EnvironmentLookup& environment, screen::FileIo& files,
                                     std::string_view defaultRecruiter, RunSettings& settings,
                                     std::ostream& out, std::ostream& err);

}  // namespace app
