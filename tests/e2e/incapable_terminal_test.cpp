// A terminal the program cannot draw on: it says why and ends with 1
// before it changes anything.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/app_session.h"
#include "support/scratch_dir.h"

namespace e2e {
namespace {

// The harness: the program on a pseudo-terminal, read back through libvterm.
using namespace support;

struct Incapable {
  const char* name;
  std::string term;  // the TERM entry given, or a bare TERM for none
  std::string message;
};

class IncapableTerminal : public ::testing::TestWithParam<Incapable> {};

// Whether the system's terminfo database holds `name`.
bool SystemHasEntry(const std::string& name) {
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    if (std::filesystem::exists(std::string(dir) + "/" + name[0] + "/" + name)) return true;
  }
  return false;
}

TEST_P(IncapableTerminal, EndsWithOneAndAMessageAndLeavesTheTerminalAlone) {
  if (GetParam().term == "TERM=dumb" && !SystemHasEntry("dumb")) {
    GTEST_SKIP() << "no terminfo entry for dumb on this system";
  }
  ScratchDir dir, logs;
  RunOptions options{dir.path(), logs / "stderr", false};
  options.environment = {GetParam().term};
  AppSession app(options);
  ASSERT_TRUE(app.Started());
  std::optional<int> status = app.AwaitEnd();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status)) << *status;
  ASSERT_NE(WEXITSTATUS(*status), 127) << "the program could not be started";
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_EQ(logs.Read("stderr"), "vorlaine-appgen: " + GetParam().message + "\n");
  // Not a byte to the terminal, its mode as it was, no file.
  EXPECT_EQ(app.bytesShown(), 0u);
  EXPECT_TRUE(SameMode(app.modeBefore(), app.modeNow()));
  EXPECT_TRUE(dir.Names().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Terms, IncapableTerminal,
    ::testing::Values(
        Incapable{"Dumb", "TERM=dumb",
                  "needs a terminal that can place the cursor, which TERM=dumb cannot"},
        Incapable{"Unknown", "TERM=no-such-terminal-here",
                  "needs a terminal that can place the cursor, and TERM=no-such-terminal-here "
                  "has no terminfo entry"},
        Incapable{"Unset", "TERM",
                  "needs a terminal that can place the cursor, and TERM is not set"},
        Incapable{"Empty",
                  "TERM=", "needs a terminal that can place the cursor, and TERM is not set"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
