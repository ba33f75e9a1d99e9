// An end signal while the terminal takes none of the program's output (it
// stopped reading, as a terminal held by flow control does): the marked
// form is written and the run ends at once, as that signal ends it, never
// waiting for the output to drain; what the terminal held is dropped and
// the terminal put back.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "run_steps.h"
#include "support/app_session.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"
#include "terminal_given_back.h"

namespace hardening {
namespace {

using support::AppSession;
using support::Clock;
using support::ScratchDir;

// Reads nothing more and asks for whole frames (a resize each) until what
// the terminal holds unread no longer grows: the program's writes are
// refused from then on.
bool FillTheTerminal(AppSession& app) {
  std::size_t unread = 0;
  int steady = 0;
  for (const auto end = Clock::now() + 5s; Clock::now() < end && steady < 10;) {
    app.Resize(steady % 2 == 0 ? 81 : 80, 25);
    std::this_thread::sleep_for(20ms);
    const std::size_t now = app.UnreadOutput();
    steady = now == unread && now > 0 ? steady + 1 : 0;
    unread = now;
  }
  app.Resize(80, 25);
  return steady == 10;
}

// The process has ended and waits to be reaped.
bool Ended(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  const std::size_t name = line.rfind(')');
  return name == std::string::npos || line.compare(name, 3, ") Z") == 0;
}

class BlockedEndTest : public ::testing::TestWithParam<int> {};

TEST_P(BlockedEndTest, AnEndSignalWithTheOutputBlockedSavesAndEndsAtOnce) {
  const int signal = GetParam();
  ScratchDir dir;
  AppSession app(RunIn(dir));
  AwaitMenu(app);
  OpenArtistForm(app);
  FillArtistForm(app, {"zork"});
  ASSERT_TRUE(FillTheTerminal(app)) << "the terminal never filled up";

  const auto sent = Clock::now();
  app.Signal(signal);
  // Watched without reading anything the program wrote.
  while (!Ended(app.pid()) && Clock::now() - sent < 5s) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(Ended(app.pid())) << "still running 5 s after the signal";
  EXPECT_LT(Clock::now() - sent, 3s);
  const std::optional<int> status = app.AwaitEnd();
  EXPECT_TRUE(DiedOf(status, signal)) << Describe(status);
  EXPECT_EQ(dir.Read("ans_app.qel"), support::ExpectedArtistFile({"zork"}));
  EXPECT_TRUE(TerminalGivenBack(app));
}

INSTANTIATE_TEST_SUITE_P(Signals, BlockedEndTest, ::testing::Values(SIGHUP, SIGTERM, SIGINT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
}  // namespace hardening
