#include "app/command_line.h"

namespace app {

namespace {

constexpr std::string_view kProgramName = "vorlaine-appgen";

void WriteUsage(std::ostream& stream) {
  stream << "usage: " << kProgramName << " [--help | --version]\n";
}

void WriteHelp(std::ostream& out) {
  WriteUsage(out);
  out << "\n"
         "The vorlaine application form generator. Pick a form from the menu with the\n"
         "arrow keys, PgUp and PgDn, and press Enter to fill it in; Enter, Down and Up\n"
         "move between its fields and Esc goes back to the menu. Ins toggles whether an\n"
         "opened form is saved. Esc in the menu writes every marked form to its file\n"
         "(ans_app.qel ... ftp_app.qel) in the current directory and ends the program.\n"
         "\n"
         "Needs an interactive terminal of at least 80x25.\n"
         "\n"
         "  --help     show this text and exit\n"
         "  --version  show the version and exit\n";
}

}  // namespace

std::optional<int> HandleCommandLine(std::span<const std::string_view> args, std::ostream& out,
                                     std::ostream& err) {
  if (args.empty()) return std::nullopt;
  if (args.size() == 1 && args[0] == "--help") {
    WriteHelp(out);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    out << kProgramName << ' ' << VORLAINE_VERSION << '\n';
    return 0;
  }
  // Either option stands alone, so after one of them the next argument is the
  // unexpected one.
  std::string_view unexpected = args[0];
  if ((unexpected == "--help" || unexpected == "--version") && args.size() > 1) {
    unexpected = args[1];
  }
  err << kProgramName << ": unexpected argument '" << unexpected << "'\n";
  WriteUsage(err);
  return kUsageExitCode;
}

}  // namespace app
