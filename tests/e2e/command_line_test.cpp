// The real program started from a shell line, without a terminal.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "scratch_dir.h"

namespace e2e {
namespace {

struct Outcome {
  int exitCode = -1;
  std::string out, err;
};

// Runs the program with `arguments`, stdin from /dev/null, stdout and stderr
// into files.
Outcome RunWithoutTerminal(const std::string& arguments) {
  ScratchDir dir;
  const std::string line = std::string(APPGEN_PATH) + " " + arguments + " </dev/null >" +
                           (dir / "out").string() + " 2>" + (dir / "err").string();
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
  EXPECT_EQ(version.out, "vorlaine-appgen 1.0.0\n");
  EXPECT_EQ(version.err, "");

  Outcome help = RunWithoutTerminal("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("usage: vorlaine-appgen [--help | --version]\n", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
}

TEST(CommandLine, AnyOtherArgumentIsAUsageError) {
  Outcome o = RunWithoutTerminal("--colour");
  EXPECT_EQ(o.exitCode, 64);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err,
            "vorlaine-appgen: unexpected argument '--colour'\n"
            "usage: vorlaine-appgen [--help | --version]\n");
}

TEST(CommandLine, WithoutATerminalTheProgramSaysSoAndEndsWithOne) {
  Outcome o = RunWithoutTerminal("");
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "vorlaine-appgen: needs an interactive terminal\n");
}

}  // namespace
}  // namespace e2e
