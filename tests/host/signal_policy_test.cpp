// The one signal policy of the native backends, in this process and in
// child processes that die of it: end requests noted and woken on, the
// others ending the process at once with the backend's give-back and
// without the file under way, the ignored ones ignored.

#include "host/signal_policy.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "host/unfinished_file.h"
#include "in_child.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

// The zero timeout makes poll return at once, so an empty pipe gives false instead of hanging the
// test.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

TEST(SignalPolicyTest, EndRequestsAreNotedFirstOneKeptAndWakeThePipe) {
  for (int first : {SIGHUP, SIGTERM, SIGINT}) {
    SCOPED_TRACE(sigabbrev_np(first));
    // Each turn makes a policy of its own and expects endSignal to start at 0, although the turn
    // before ended with a signal still noted.
    SignalPolicy policy({});
    ASSERT_GE(policy.WakeFd(), 0);
    EXPECT_FALSE(Readable(policy.WakeFd()));
    EXPECT_EQ(policy.TakeNoted().endSignal, 0);
    // raise returns after the handler has run, so the pipe can be checked on the next line without
    // a wait.
    raise(first);
    EXPECT_TRUE(Readable(policy.WakeFd()));
    // The second request must differ from the first, or keeping the last one would pass too:
    // SIGTERM is followed by SIGHUP, SIGHUP and SIGINT by SIGTERM.
    raise(first == SIGTERM ? SIGHUP : SIGTERM);
    EXPECT_EQ(policy.TakeNoted().endSignal, first);
    EXPECT_FALSE(Readable(policy.WakeFd())) << "taking the notes drains the pipe";
    EXPECT_EQ(policy.TakeNoted().endSignal, first) << "an end request stays noted";
  }
}

TEST(SignalPolicyTest, ResizeAndContinueAreNotedOnlyWithTheTerminalsExtras) {
  {
    SignalPolicy policy({.terminalSignals = true});
    raise(SIGWINCH);
    NotedSignals noted = policy.TakeNoted();
    EXPECT_TRUE(noted.resized);
    EXPECT_FALSE(noted.continued);
    EXPECT_EQ(noted.endSignal, 0);
    raise(SIGCONT);
    noted = policy.TakeNoted();
    EXPECT_TRUE(noted.continued);
    EXPECT_FALSE(noted.resized) << "each is taken once";
  }
  // The block above has ended its policy by now, so the terminal's extras are off again. By
  // default neither signal ends a running process, so the test survives raising them.
  SignalPolicy policy({});
  raise(SIGWINCH);
  raise(SIGCONT);
  NotedSignals noted = policy.TakeNoted();
  EXPECT_FALSE(noted.resized);
  EXPECT_FALSE(noted.continued);
}

TEST(SignalPolicyTest, TheDispositionsFoundComeBackWithThePolicy) {
  // With a null new action sigaction changes nothing and just reads the disposition in force.
  struct sigaction before {};
  sigaction(SIGINT, nullptr, &before);
  { SignalPolicy policy({}); }
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
}

TEST(SignalPolicyTest, PipeAndFileSizeSignalsAreIgnored) {
  // The default action of both signals ends the process, so getting past each raise is itself part
  // of the check.
  SignalPolicy policy({});
  // Still running after each.
  EXPECT_EQ(raise(SIGPIPE), 0);
  EXPECT_EQ(raise(SIGXFSZ), 0);
  EXPECT_EQ(policy.TakeNoted().endSignal, 0);
}

// The text tells which flag was passed, so the parent can read it from the child's stderr. It uses
// write, which may be called from a signal handler, where stdio may not.
void GiveBackForTheTest(bool discardInput) {
  const char* line = discardInput ? "given back, input discarded" : "given back";
  ssize_t ignored = write(STDERR_FILENO, line, std::strlen(line));
  (void)ignored;
}

class SignalPolicyFatalTest : public ::testing::TestWithParam<int> {};

TEST_P(SignalPolicyFatalTest, GivesBackRemovesTheFileUnderWayLeavesFinishedOnesAndDies) {
  const int signal = GetParam();
  support::ScratchDir dir;
  ASSERT_FALSE(dir.path().empty()) << "no scratch directory";
  dir.Write(".ans_app.qel.1.0.tmp", "half a form");
  dir.Write("asc_app.qel", "a complete form");
  const testing::Ended ended = testing::InChild([&] {
    // If the note is refused, the body returns and InChild makes the child exit with 99, which
    // fails the WIFSIGNALED check below.
    if (!NoteUnfinishedFile((dir / ".ans_app.qel.1.0.tmp").string())) return;
    SignalPolicy policy({.giveBack = &GiveBackForTheTest});
    raise(signal);
  });
  EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == signal)
      << "status " << ended.status;
  // The whole of stderr is compared, so this also proves that the give-back ran exactly once.
  EXPECT_EQ(ended.err, "given back, input discarded");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"asc_app.qel"});
  EXPECT_EQ(dir.Read("asc_app.qel"), "a complete form");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalPolicyFatalTest,
                         ::testing::Values(SIGQUIT, SIGSEGV, SIGABRT, SIGUSR1, SIGALRM, SIGRTMIN,
                                           SIGRTMAX),
                         [](const auto& info) {
                           // The C library gives SIGRTMIN and SIGRTMAX at run time and
                           // sigabbrev_np returns null for real-time signals, from which no
                           // std::string may be built, so these two are named by hand.
                           if (info.param == SIGRTMIN) return std::string("RTMIN");
                           if (info.param == SIGRTMAX) return std::string("RTMAX");
                           return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
}  // namespace host
