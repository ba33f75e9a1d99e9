// The real program started from a shell line, without a terminal.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/scratch_dir.h"

namespace e2e {
namespace {

// The harness: the program on a pseudo-terminal, read back through libvterm.
using namespace support;

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

// Runs the program with `arguments`, stdin from /dev/null, stdout and stderr
// into files, unless `stdoutTo` names another place for stdout, and no
// desktop to open a window on.
Outcome RunWithoutTerminal(const std::string& arguments, const std::string& stdoutTo = "") {
  ScratchDir dir;
  const std::string line = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(APPGEN_PATH) + " " +
                           arguments + " </dev/null >" +
                           (stdoutTo.empty() ? (dir / "out").string() : stdoutTo) + " 2>" +
                           (dir / "err").string();
  int status = std::system(line.c_str());
  Outcome o;
  if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
  o.out = dir.Read("out");
  o.err = dir.Read("err");
  return o;
}

TEST(CommandLine, VersionAndHelpAnswerOnStdoutWithoutATerminal) {
  Outcome version = RunWithoutTerminal("--version");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("vorlaine-appgen 1.0.0\nCopyright (c) ", 0), 0u) << version.out;
  EXPECT_EQ(version.err, "");

  Outcome help = RunWithoutTerminal("-h");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("usage: vorlaine-appgen [--recruiter ADDRESS] [--output-dir DIR]\n"
                           "                       [--window | --window=4:3]\n",
                           0),
            0u)
      << help.out;
  EXPECT_EQ(help.err, "");
}

TEST(CommandLine, AnswerToAFullDiskIsAnErrorOnStderr) {
  for (const char* option : {"--help", "--version"}) {
    Outcome o = RunWithoutTerminal(option, "/dev/full");
    EXPECT_EQ(o.exitCode, 74) << option;
    EXPECT_EQ(o.err, "vorlaine-appgen: cannot write the answer: No space left on device\n")
        << option;
  }
}

TEST(CommandLine, AnyOtherArgumentIsAUsageError) {
  Outcome o = RunWithoutTerminal("--colour");
  EXPECT_EQ(o.exitCode, 64);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err,
            "vorlaine-appgen: unknown option '--colour'\n"
            "Try 'vorlaine-appgen --help' for more information.\n");
}

TEST(CommandLine, WithoutATerminalTheProgramSaysSoAndEndsWithOne) {
  Outcome o = RunWithoutTerminal("");
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "vorlaine-appgen: needs an interactive terminal\n");
}

}  // namespace
}  // namespace e2e
