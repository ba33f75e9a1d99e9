// A caller that stops reading: the link fills, and the program goes on
// without waiting for it. An end request then writes the marked form and
// ends the run at once, not after the caller has been given up on.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "board_caller.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"

namespace boardtest {
namespace {

namespace fs = std::filesystem;
using support::ScratchDir;

// Small enough that one screen fills it.
constexpr int kSmallLink = 4096;

struct StalledCaller {
  std::string name;
  int signal;
  // A door on two pipes (DOOR.SYS, standard input and output), else a
  // telnet caller on a socket.
  bool doorOnPipes;
};

class StalledCallerTest : public ::testing::TestWithParam<StalledCaller> {};

TEST_P(StalledCallerTest, EndRequestWritesTheMarkedFormAndEndsPromptlyAsTheSignal) {
  ScratchDir dir, forms;
  CallerOptions options{.arguments = {"--telnet", "--output-dir", forms.path().string()},
                        .telnetClient = true,
                        .linkBuffer = kSmallLink};
  if (GetParam().doorOnPipes) {
    dir.Write("door.sys", DoorSys("3"));
    options = {
        .arguments = {"--door", (dir / "door.sys").string(), "--output-dir", forms.path().string()},
        .linkBuffer = kSmallLink,
        .pipes = true};
  }
  BoardCaller caller(options);
  ASSERT_TRUE(caller.AwaitText(4, 17, "ans> \xFA\xFA")) << caller.Text(1, 17, 80);
  caller.Send("\r");
  ASSERT_TRUE(caller.AwaitText(5, 3, "handle:")) << caller.Text(1, 3, 80);
  caller.Send("zork\rann smith");
  caller.Follow(300ms);
  // From here on nothing is read: back to the menu and into the form again,
  // over and over, draws far more than the link holds.
  for (int round = 0; round < 4; ++round) caller.Send("\x1b\r");
  usleep(1'000'000);
  ASSERT_GE(caller.Unread(), kSmallLink / 2) << "the link never filled";
  // Had the program waited for the caller, the end would come only once it
  // gave the caller up, a minute later.
  caller.Signal(GetParam().signal);
  std::optional<int> status = caller.AwaitEndUnread(10s);
  ASSERT_TRUE(status.has_value()) << "still running 10 s after the end request";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam().signal) << *status;
  std::vector<fs::path> sessions = SessionFolders(forms.path());
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(ReadWhole(sessions[0] / "ans_app.qel"),
            support::ExpectedArtistFile({"zork", "ann smith"}));
}

INSTANTIATE_TEST_SUITE_P(Links, StalledCallerTest,
                         ::testing::Values(StalledCaller{"TelnetHangUp", SIGHUP, false},
                                           StalledCaller{"TelnetTerminate", SIGTERM, false},
                                           StalledCaller{"DoorOnPipesHangUp", SIGHUP, true},
                                           StalledCaller{"DoorOnPipesTerminate", SIGTERM, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace boardtest
