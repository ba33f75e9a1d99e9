// The ends of a native run's process, in child processes: the report on
// stderr and the exit code at once, and a death by a signal that the
// process had caught and blocked.

#include "host/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace host {
namespace {

struct Ended {
  int status = -1;
  std::string err;  // what the child wrote to stderr
};

// Runs `body` in a child with stderr on a pipe; the child must not return.
Ended InChild(const std::function<void()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    close(fds[0]);
    dup2(fds[1], STDERR_FILENO);
    close(fds[1]);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    body();
    _exit(99);
  }
  close(fds[1]);
  Ended ended;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) ended.err.append(buffer, n);
  close(fds[0]);
  waitpid(child, &ended.status, 0);
  return ended;
}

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
