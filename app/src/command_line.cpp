/*
 * Turns the arguments into checked run settings, or ends the run with an answer or a usage error.
 * HandleCommandLine reads every argument first and stops at the first one it cannot use, then
 * answers help or version, and only after that looks at the environment and checks the two
 * settings. So a bad environment variable cannot keep the help from being shown, while a bad
 * argument beside --help still ends in the usage error. Each setting travels in a Given, which
 * pairs the value with the name of its source for the error messages.
 */
#include "app/command_line.h"

#include <cerrno>
#include <cstring>

#include "app/run_settings.h"

namespace app {

namespace {

constexpr std::string_view kProgramName = "vorlaine-appgen";
constexpr std::string_view kRecruiterOption = "--recruiter";
constexpr std::string_view kOutputDirOption = "--output-dir";
// Plain C strings, unlike the options, because EnvironmentLookup takes a null-terminated name as
// getenv does.
constexpr const char* kRecruiterVariable = "VORLAINE_RECRUITER";
constexpr const char* kOutputDirVariable = "VORLAINE_OUTPUT_DIR";

void WriteHint(std::ostream& err) {
  err << "Try '" << kProgramName << " --help' for more information.\n";
}

// The numbers in this text are typed in by hand: the 22 characters of kMaxRecruiterAddress, the 10
// idle minutes of DisplayOptions and the exit codes 64 and 74. A change to any of those constants
// has to be repeated here. Only the default address is filled in at run time, through Printable
// because it is UTF-8 and may hold bytes outside ASCII.
void WriteHelp(std::ostream& out, std::string_view defaultRecruiter) {
  out << "usage: " << kProgramName << " [--recruiter ADDRESS] [--output-dir DIR]\n"
      << "                       [--window | --window=4:3]\n"
      << "       " << kProgramName << " --help | --version\n"
      << "       " << kProgramName << " --door DROPFILE | --telnet [--telnet-idle MINUTES]\n"
      << "                       [--output-dir DIR]\n"
      << "\n"
         "The vorlaine application form generator: pick a form, fill it in, and send\n"
         "the form files it writes to the group's recruiter.\n"
         "\n"
         "Keys in the menu:\n"
         "  Up, Down, PgUp, PgDn  move the light bar over the seven forms\n"
         "  Enter                 open the highlighted form; it is marked for saving\n"
         "  Ins                   toggle the save mark of a form that has been opened\n"
         "  Esc                   save the marked forms, then a key ends the program\n"
         "Keys in a form:\n"
         "  Enter or Down, Up     the next field, the previous one\n"
         "  Backspace             delete the character before the cursor\n"
         "  Esc                   back to the menu; the values stay\n"
         "\n"
         "Files: on leaving, every marked form is written to its file (ans_app.qel,\n"
         "asc_app.qel, rip_app.qel, vga_app.qel, lit_app.qel, bbs_app.qel, ftp_app.qel)\n"
         "in the output folder. Zip them and send them to the recruiter's address\n"
         "that the saving screen shows.\n"
         "\n"
         "Settings (an option wins over its environment variable):\n"
         "  --recruiter ADDRESS   the recruiter's address, at most 22 characters;\n"
         "                        VORLAINE_RECRUITER;\n"
      << "                        default " << Printable(defaultRecruiter) << "\n"
      << "  --output-dir DIR      the folder the form files go to, which must exist;\n"
         "                        VORLAINE_OUTPUT_DIR; default the current folder\n"
         "  --window              show it in a window, as a VGA monitor showed it\n"
         "  --window=4:3          the same, stretched to a 4:3 monitor's aspect\n"
         "  --door DROPFILE       run as a board's door on the caller's connection that\n"
         "                        the drop file (DOOR32.SYS or DOOR.SYS) names; each\n"
         "                        session writes into a folder of its own under DIR\n"
         "  --telnet              a telnet caller on standard input and output, handed\n"
         "                        over by a listener; a session folder as for a door\n"
         "  --telnet-idle MINUTES hang up on a silent telnet caller (default 10)\n"
         "  -h, --help            show this text and exit\n"
         "  -V, --version         show the version and the licence and exit\n"
         "\n"
         "Exit status: 0 after a normal run; 1 without an interactive terminal or with\n"
         "one that cannot place the cursor (TERM unset, dumb or unknown); 64 for\n"
         "a usage error or a bad setting (a drop file that cannot be used too); 74 when\n"
         "this text cannot be written. When a form file cannot be written: 2 file not\n"
         "found, 3 path not found, 4 too many open files, 5 access denied, 101\n"
         "disk write error; 203 when memory runs out. A door or telnet caller needs no\n"
         "terminal: its connection is the console.\n"
         "\n"
         "Needs a terminal of at least 80x24 (NO_COLOR: the monochrome display), or a\n"
         "desktop: without a terminal it opens the window by itself.\n"
         "See the manual page: man vorlaine-appgen\n";
}

void WriteVersion(std::ostream& out) {
  out << kProgramName << ' ' << VORLAINE_VERSION << "\n"
      << "Copyright (c) 2026 the vorlaine-appgen authors.\n"
         "Free software under the MIT licence (see the LICENSE file). The window's\n"
         "font, the IBM VGA 9x16 of the Ultimate Oldschool PC Font Pack by VileR,\n"
         "is under CC BY-SA 4.0. There is NO WARRANTY.\n";
}

// Whether the answer went out in full; errno was cleared before it was
// written, so a failed write leaves its reason there.
std::optional<int> Answered(std::ostream& out, std::ostream& err) {
  // The text may still sit in the stream's buffer, so a full disk or a closed pipe can show up
  // only at the flush. Testing the stream before it would report success too early.
  out.flush();
  if (out) return 0;
  // Copied at once, since writing to err may itself change errno. A value of 0 means the stream
  // failed without a system error, and the message then falls back to "write error".
  const int error = errno;
  err << kProgramName
      << ": cannot write the answer: " << (error != 0 ? std::strerror(error) : "write error")
      << "\n";
  return kAnswerNotWrittenExitCode;
}

// One setting as the command line and the environment give it.
struct Given {
  // No value means the setting was not given; an empty string means it was given as empty. The
  // difference matters: "--recruiter=" does not fall through to the variable or the default but is
  // refused as an empty address.
  std::optional<std::string> value;
  std::string source;  // the option or variable it came from, for messages
};

// Fills in a setting that no option gave. A variable that is set but empty counts as given, just
// like an empty option value.
void FromEnvironment(Given& given, const EnvironmentLookup& environment, const char* variable) {
  if (given.value) return;
  // An empty std::function throws when called, so a caller without an environment may pass one and
  // gets the defaults.
  const char* value = environment ? environment(variable) : nullptr;
  if (value == nullptr) return;
  given.value = value;
  given.source = variable;
}

}  // namespace

std::optional<int> HandleCommandLine(std::span<const std::string_view> args,
                                     const EnvironmentLookup& environment, screen::FileIo& files,
                                     std::string_view defaultRecruiter, RunSettings& settings,
                                     std::ostream& out, std::ostream& err) {
  bool help = false;
  bool version = false;
  bool optionsEnded = false;
  Given recruiter, outputDir;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // The program takes no positional arguments, so an empty argument, a lone "-" and anything
    // after "--" are refused here. The empty test has to come before arg[0] is read.
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      err << kProgramName << ": unexpected argument '" << Printable(arg) << "'\n";
      WriteHint(err);
      return kUsageExitCode;
    }
    if (arg == "--") {
      // A "--" at the end is harmless, but whatever follows it is refused, even a known option or
      // a second "--".
      optionsEnded = true;
    } else if (arg == "-h" || arg == "--help") {
      help = true;
    } else if (arg == "-V" || arg == "--version") {
      version = true;
    } else {
      // A setting: "--name VALUE" or "--name=VALUE"; the last one given counts.
      const std::size_t equals = arg.find('=');
      // Without "=" the position is npos and substr yields the whole argument. Flags were compared
      // whole above, so "--help=x" arrives here as the name "--help" and is refused as an unknown
      // option.
      const std::string_view name = arg.substr(0, equals);
      Given* given = name == kRecruiterOption   ? &recruiter
                     : name == kOutputDirOption ? &outputDir
                                                : nullptr;
      if (given == nullptr) {
        err << kProgramName << ": unknown option '" << Printable(name) << "'\n";
        WriteHint(err);
        return kUsageExitCode;
      }
      if (equals != std::string_view::npos) {
        given->value = std::string(arg.substr(equals + 1));
      } else if (i + 1 < args.size()) {
        // The next argument is the value whatever it looks like: in "--recruiter --help" the
        // address is "--help" and no help is shown. Moving i past it keeps the loop from reading
        // it again as an option.
        given->value = std::string(args[++i]);
      } else {
        // The name needs no Printable here, as it has just matched one of the two known options.
        err << kProgramName << ": option '" << name << "' needs a value\n";
        WriteHint(err);
        return kUsageExitCode;
      }
      given->source = std::string(name);
    }
  }
  errno = 0;
  // Help wins when both flags are given, in either order.
  if (help) {
    WriteHelp(out, defaultRecruiter);
    return Answered(out, err);
  }
  if (version) {
    WriteVersion(out);
    return Answered(out, err);
  }

  FromEnvironment(recruiter, environment, kRecruiterVariable);
  FromEnvironment(outputDir, environment, kOutputDirVariable);
  // The built-in address goes through the same check as one from outside, so a build with an
  // unusable default stops here unless an option or variable replaces it.
  const std::string address = recruiter.value.value_or(std::string(defaultRecruiter));
  if (std::optional<std::string> refused =
          ParseRecruiterAddress(address, settings.recruiterAddress)) {
    // Names the source but does not quote the address, for example "the recruiter's address from
    // --recruiter", followed by the reason.
    err << kProgramName << ": the recruiter's address"
        << (recruiter.value ? " from " + recruiter.source : std::string(" built in")) << ' '
        << *refused << "\n";
    return kUsageExitCode;
  }
  // Stored before it is checked, so after a refusal settings still holds the refused folder; it
  // may be used only when nothing is returned.
  settings.outputFolder = outputDir.value.value_or(".");
  if (std::optional<std::string> refused = CheckOutputFolder(settings.outputFolder, files)) {
    err << kProgramName << ": the output folder '" << Printable(settings.outputFolder) << "'"
        << (outputDir.value ? " from " + outputDir.source : std::string()) << ' ' << *refused
        << "\n";
    return kUsageExitCode;
  }
  return std::nullopt;
}

}  // namespace app
