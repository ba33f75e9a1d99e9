// The ends of a native run's process, in child processes: the report on
// stderr and the exit code at once, and a death by a signal that the
// process had caught and blocked.

#include "host/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "in_child.h"

namespace host {
namespace {

using testing::Ended;
using testing::InChild;

void NeverRun() {
  ssize_t ignored = write(STDERR_FILENO, "atexit", 6);
  (void)ignored;
}

TEST(ProcessTest, EndProcessWritesTheWholeReportThenExitsWithTheCodeAtOnce) {
  const std::string report = "Runtime error 101\n" + std::string(100'000, 'x') + "\n";
  const Ended ended = InChild([&] {
    std::atexit(NeverRun);
    EndProcess(101, report);
  });
  EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 101) << ended.status;
  EXPECT_EQ(ended.err, report) << "no atexit handler runs after the report";
}

TEST(ProcessTest, EndProcessWithoutAReportWritesNothing) {
  const Ended ended = InChild([] { EndProcess(0, {}); });
  EXPECT_TRUE(WIFEXITED(ended.status) && WEXITSTATUS(ended.status) == 0) << ended.status;
  EXPECT_EQ(ended.err, "");
}

void Caught(int) {}

TEST(ProcessTest, DieOfSignalDiesOfItThoughItWasCaughtAndBlocked) {
  for (int signal : {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGSEGV}) {
    SCOPED_TRACE(sigabbrev_np(signal));
    const Ended ended = InChild([signal] {
      struct sigaction action {};
      action.sa_handler = Caught;
      sigemptyset(&action.sa_mask);
      sigaction(signal, &action, nullptr);
      sigset_t blocked;
      sigemptyset(&blocked);
      sigaddset(&blocked, signal);
      sigprocmask(SIG_BLOCK, &blocked, nullptr);
      DieOfSignal(signal);
    });
    EXPECT_TRUE(WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == signal) << ended.status;
  }
}

}  // namespace
}  // namespace host
