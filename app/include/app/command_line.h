#pragma once

// The command line: no arguments runs the program; --help and --version
// answer and end the run; anything else is a usage error.

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

namespace app {

// BSD's EX_USAGE.
inline constexpr int kUsageExitCode = 64;

// `args` are the arguments after the program name. Returns the exit code
// when the run ends here, having written the answer to `out` or the usage
// error to `err`; nothing when the program is to run.
std::optional<int> HandleCommandLine(std::span<const std::string_view> args, std::ostream& out,
                                     std::ostream& err);

}  // namespace app
