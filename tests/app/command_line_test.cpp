/*
 * Runs HandleCommandLine on argument lists and environments made up in memory and compares the
 * exit status, both output streams and the settings with what is expected. Handle wraps one such
 * call and gathers its results into an Outcome, which leaves most tests as a table of cases and a
 * loop; the write-failure test makes the call itself because it needs a stream that fails. The
 * file system is the real one: the output folder cases work in a temporary folder that the fixture
 * makes before each test and removes after it.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "host/system_file_io.h"
#include "support/test_case.h"

namespace app {
namespace {

// Handed to each call as the built-in address, so it is expected wherever neither an option nor a
// variable gives one.
constexpr std::string_view kBuiltIn = "apply@vorlaine.example";
// Follows usage errors only; the message about a bad address or folder is expected to stand alone.
const std::string kHint = "Try 'vorlaine-appgen --help' for more information.\n";

// An empty exit means the program should go on and run; a value is the status to leave with, 0
// after help or version.
struct Outcome {
  std::optional<int> exit;
  std::string out, err;
  RunSettings settings;
};

// The arguments are views, so the strings behind them must live until the call returns. With no
// env given, each variable reads as unset, whatever the real environment holds.
Outcome Handle(std::vector<std::string_view> args, std::map<std::string, std::string> env = {}) {
  host::SystemFileIo files;
  std::ostringstream out, err;
  Outcome o;
  // Null stands for an unset variable. Otherwise the pointer leads into env, which nothing changes
  // while the call runs.
  const EnvironmentLookup lookup = [&env](const char* name) -> const char* {
    auto found = env.find(name);
    return found == env.end() ? nullptr : found->second.c_str();
  };
  o.exit = HandleCommandLine(args, lookup, files, kBuiltIn, o.settings, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

// A folder of its own, with a plain file in it, for the output folder cases.
class CommandLineFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/vorlaine-cmdline-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test looks at it.
    std::ofstream(dir_ / "file") << "x";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Dir() const { return dir_.string(); }
  std::string File() const { return (dir_ / "file").string(); }

 private:
  std::filesystem::path dir_;
};

TEST(CommandLine, NoArgumentsRunsWithTheBuiltInAddressInTheCurrentFolder) {
  Outcome o = Handle({});
  EXPECT_FALSE(o.exit.has_value());
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
  EXPECT_EQ(o.settings.recruiterAddress.view(), kBuiltIn);
  EXPECT_EQ(o.settings.outputFolder, ".");
}

TEST(CommandLine, VersionNamesTheVersionCopyrightAndLicence) {
  for (std::string_view option : {"--version", "-V"}) {
    Outcome o = Handle({option});
    EXPECT_EQ(o.exit, 0) << option;
    EXPECT_EQ(o.out,
              "vorlaine-appgen 1.0.0\n"
              "Copyright (c) 2026 the vorlaine-appgen authors.\n"
              "Free software under the MIT licence (see the LICENSE file). The window's\n"
              "font, the IBM VGA 9x16 of the Ultimate Oldschool PC Font Pack by VileR,\n"
              "is under CC BY-SA 4.0. There is NO WARRANTY.\n")
        << option;
    EXPECT_EQ(o.err, "");
  }
}

TEST(CommandLine, HelpTellsKeysFilesSettingsExitStatusAndTheManPage) {
  // Help is also expected after a valid setting, and ahead of a --version that comes later.
  for (std::vector<std::string_view> args : {std::vector<std::string_view>{"--help"},
                                             {"-h"},
                                             {"--recruiter", "x@y", "-h"},
                                             {"--help", "--version"}}) {
    Outcome o = Handle(args);
    SCOPED_TRACE(std::string(args[0]));
    EXPECT_EQ(o.exit, 0);
    EXPECT_EQ(o.err, "");
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix.
    EXPECT_EQ(o.out.rfind("usage: vorlaine-appgen [--recruiter ADDRESS] [--output-dir DIR]\n"
                          "                       [--window | --window=4:3]\n"
                          "       vorlaine-appgen --help | --version\n",
                          0),
              0u);
    // Neighbouring literals with no comma between them join into one part, so the three lines on
    // the recruiter's option must follow one another exactly as written.
    for (const char* part :
         {"  Ins                   toggle the save mark of a form that has been opened\n",
          "asc_app.qel, rip_app.qel, vga_app.qel, lit_app.qel, bbs_app.qel, ftp_app.qel)\n",
          "  --recruiter ADDRESS   the recruiter's address, at most 22 characters;\n"
          "                        VORLAINE_RECRUITER;\n"
          "                        default apply@vorlaine.example\n",
          "VORLAINE_OUTPUT_DIR; default the current folder\n", "open files, 5 access denied",
          "64 for\na usage error or a bad setting", "See the manual page: man vorlaine-appgen\n"}) {
      EXPECT_NE(o.out.find(part), std::string::npos) << part;
    }
    // Measures each line up to its newline, which is not counted, then starts again one past it.
    // The condition sets end before the body uses it.
    for (std::size_t start = 0, end; (end = o.out.find('\n', start)) != std::string::npos;
         start = end + 1) {
      EXPECT_LE(end - start, 79u) << o.out.substr(start, end - start);
    }
  }
}

// A stream whose every write fails, as stdout on a full disk does.
class FullDisk : public std::streambuf {
 protected:
  // No buffer is ever set up, so a single character lands here and a string in xsputn; both have
  // to fail. errno is set because the expected message ends in the system's text for ENOSPC.
  int_type overflow(int_type) override {
    errno = ENOSPC;
    return traits_type::eof();
  }
  // Taking fewer characters than were offered puts the output stream into its bad state, which is
  // how the failure can be noticed.
  std::streamsize xsputn(const char*, std::streamsize) override {
    errno = ENOSPC;
    return 0;
  }
};

TEST(CommandLine, AnAnswerThatCannotBeWrittenIsAnError) {
  for (std::string_view option : {"--help", "--version"}) {
    FullDisk disk;
    host::SystemFileIo files;
    std::ostream out(&disk);
    std::ostringstream err;
    RunSettings settings;
    const std::vector<std::string_view> args = {option};
    // No lookup is given, so help and version have to be answered without asking for a variable.
    EXPECT_EQ(HandleCommandLine(args, nullptr, files, kBuiltIn, settings, out, err),
              kAnswerNotWrittenExitCode)
        << option;
    EXPECT_EQ(err.str(), "vorlaine-appgen: cannot write the answer: No space left on device\n");
  }
}

TEST(CommandLine, UnknownOptionsAndArgumentsAreUsageErrorsWithAHint) {
  // Case matters in option names. The name in the message stops at the equals sign, so
  // --colour=red is reported as --colour, and an escape byte is spelt out as \x1B. After a bare --
  // even --help is an argument, and a stray argument beats a --help before it.
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> cases = {
      {{"--colour"}, "unknown option '--colour'"},
      {{"--HELP"}, "unknown option '--HELP'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--recruiter=a@b", "--colour=red"}, "unknown option '--colour'"},
      {{"--\x1b[2J"}, "unknown option '--\\x1B[2J'"},
      {{"help"}, "unexpected argument 'help'"},
      {{""}, "unexpected argument ''"},
      {{"-"}, "unexpected argument '-'"},
      {{"--help", "ans_app.qel"}, "unexpected argument 'ans_app.qel'"},
      {{"--", "--help"}, "unexpected argument '--help'"},
      {{"--recruiter"}, "option '--recruiter' needs a value"},
      {{"--output-dir"}, "option '--output-dir' needs a value"},
  };
  for (const auto& [args, message] : cases) {
    Outcome o = Handle(args);
    SCOPED_TRACE(message);
    EXPECT_EQ(o.exit, kUsageExitCode);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "vorlaine-appgen: " + message + "\n" + kHint);
  }
}

TEST_F(CommandLineFolders, EachSettingComesFromItsOptionElseItsVariable) {
  // The arguments and the environment; the address and the folder taken.
  using Given = std::pair<std::vector<std::string_view>, std::map<std::string, std::string>>;
  using Taken = std::pair<std::string, std::string>;
  // Kept in a variable because the cases hold views of it; a view of the temporary that Dir()
  // returns would dangle once the table is built.
  const std::string dir = Dir();
  const std::string builtIn(kBuiltIn);
  // An option beats its variable, and the last of a repeated option wins. The UTF-8 literals are
  // split before the final a because a hex escape takes in every hex digit after it: \xB1a would
  // be read as one number.
  const std::vector<support::TestCase<Given, Taken>> cases = {
      {{{"--recruiter", "hire@qel.example"}, {}}, {"hire@qel.example", "."}},
      {{{"--recruiter=hire@qel.example"}, {}}, {"hire@qel.example", "."}},
      {{{}, {{"VORLAINE_RECRUITER", "env@qel.example"}}}, {"env@qel.example", "."}},
      {{{"--recruiter", "flag@qel"}, {{"VORLAINE_RECRUITER", "env@qel"}}}, {"flag@qel", "."}},
      {{{"--output-dir", dir}, {}}, {builtIn, dir}},
      {{{}, {{"VORLAINE_OUTPUT_DIR", dir}}}, {builtIn, dir}},
      {{{"--output-dir=."}, {{"VORLAINE_OUTPUT_DIR", dir}}}, {builtIn, "."}},
      {{{"--output-dir", dir}, {{"VORLAINE_OUTPUT_DIR", "/no/such"}}},
       {builtIn, dir},
       "the variable is not looked at when the option is given, bad or not"},
      {{{"--recruiter", "a@b", "--recruiter", "c@d"}, {}}, {"c@d", "."}},
      {{{"--recruiter",
         "j\xC3\xB6rg@pe\xC3\xB1"
         "a"},
        {}},
       {"j\x94rg@pe\xA4"
        "a",
        "."},
       "code page 437 bytes from UTF-8: \"ö\" is 94h, \"ñ\" A4h"},
  };
  support::ExpectAllMatch(cases, [](const Given& given) {
    Outcome o = Handle(given.first, given.second);
    EXPECT_FALSE(o.exit.has_value()) << o.err;
    // Joined so that one check covers both streams.
    EXPECT_EQ(o.out + o.err, "");
    return Taken{std::string(o.settings.recruiterAddress.view()), o.settings.outputFolder};
  });
}

TEST(CommandLine, ABadAddressIsRefusedWithItsReason) {
  // The limit itself, 22 characters, must be accepted; the table then adds one more to get the
  // shortest address that is too long.
  const std::string longest(22, 'a');
  EXPECT_FALSE(Handle({"--recruiter", longest}).exit.has_value());
  // Positions count from 1: in "ab" followed by an escape, the escape is character 3. Broken UTF-8
  // is refused without a position.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "is empty"},
      {longest + "a", "is longer than 22 characters"},
      {"a\tb", "has a control character at character 2"},
      {"ab\x1b[2J", "has a control character at character 3"},
      {"a\x7f", "has a control character at character 2"},
      {"a\xC2\x85", "has a control character at character 2"},  // NEL, a C1 control
      {"a\xE2\x82\xAC", "has a character that code page 437 lacks at character 2"},  // "€"
      {"\xE2\x98\xBA", "has a character that code page 437 lacks at character 1"},   // "☺"
      {"a\xC3", "is not valid UTF-8"},                                               // cut short
      {"a\x80", "is not valid UTF-8"},             // a stray continuation byte
      {"\xC0\xAF", "is not valid UTF-8"},          // an overlong "/"
      {"\xED\xA0\x80", "is not valid UTF-8"},      // a surrogate
      {"\xF4\x90\x80\x80", "is not valid UTF-8"},  // beyond U+10FFFF
  };
  for (const auto& [address, reason] : cases) {
    SCOPED_TRACE(reason);
    // The message names where the address came from, so each one goes through the option and then
    // through the variable.
    Outcome flag = Handle({"--recruiter", address});
    EXPECT_EQ(flag.exit, kUsageExitCode);
    EXPECT_EQ(flag.out, "");
    EXPECT_EQ(flag.err,
              "vorlaine-appgen: the recruiter's address from --recruiter " + reason + "\n");
    if (address.empty()) continue;  // an empty variable is no different
    Outcome env = Handle({}, {{"VORLAINE_RECRUITER", address}});
    EXPECT_EQ(env.exit, kUsageExitCode);
    EXPECT_EQ(env.err,
              "vorlaine-appgen: the recruiter's address from VORLAINE_RECRUITER " + reason + "\n");
  }
}

TEST_F(CommandLineFolders, AFolderThatIsMissingOrNoFolderIsRefused) {
  // A path below a plain file is expected to give the system's own reason, while a missing folder
  // has a wording of its own. The control character case is picked out by its index below, so it
  // must stay at index 4.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {Dir() + "/missing", "does not exist"},
      {File(), "is not a folder"},
      {File() + "/below", "cannot be reached: Not a directory"},
      {"", "is empty"},
      {Dir() + "/\x1b]0;title\x07", "has a control character"},
  };
  for (const auto& [folder, reason] : cases) {
    SCOPED_TRACE(folder);
    // Only that case is shown otherwise than it was given: its escape and bell bytes come out as
    // readable text, so a terminal prints them instead of obeying them.
    const std::string shown = folder == cases[4].first ? Dir() + "/\\x1B]0;title\\x07" : folder;
    Outcome flag = Handle({"--output-dir", folder});
    EXPECT_EQ(flag.exit, kUsageExitCode);
    EXPECT_EQ(flag.out, "");
    EXPECT_EQ(flag.err, "vorlaine-appgen: the output folder '" + shown + "' from --output-dir " +
                            reason + "\n");
    // An empty folder is refused from the variable too, whereas an empty address is tried through
    // the option alone.
    Outcome env = Handle({}, {{"VORLAINE_OUTPUT_DIR", folder}});
    EXPECT_EQ(env.exit, kUsageExitCode);
    EXPECT_EQ(env.err, "vorlaine-appgen: the output folder '" + shown +
                           "' from VORLAINE_OUTPUT_DIR " + reason + "\n");
  }
}

}  // namespace
}  // namespace app
