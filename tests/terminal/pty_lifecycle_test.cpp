// The terminal console's lifecycle in a real pseudo-terminal: the mode it
// runs in, and that every end puts the terminal back as it was found.

#include <gtest/gtest.h>

#include "pty_session.h"

namespace terminal::testing {
namespace {

// Types q, which ends the driver, and expects it to exit with `code`.
void QuitAndExpectExit(PtySession& s, int code) {
  s.Type("q");
  auto status = s.AwaitEnd();
  // A failed assertion returns from this helper alone, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == code) << *status;
}

void ExpectRaw(const termios& t) {
  EXPECT_EQ(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u) << "line discipline still cooks";
  EXPECT_EQ(t.c_iflag & (IXON | ICRNL | INLCR | IGNCR), 0u) << "input still translated";
  EXPECT_EQ(t.c_oflag & OPOST, 0u) << "output still translated";
  // With these two values a read waits for a single byte and has no timeout.
  EXPECT_EQ(t.c_cc[VMIN], 1);
  EXPECT_EQ(t.c_cc[VTIME], 0);
}

// A test name for a signal: its abbreviation, or RTMIN, RTMIN_n, RTMAX for
// the real-time ones, which have none.
std::string SignalName(int signal) {
  // The real-time limits are looked up at run time in glibc, so they cannot be case labels.
  // SIGRTMIN + 7 becomes "RTMIN_7", with an underscore because a test name may not contain a plus
  // sign.
  if (signal == SIGRTMIN) return "RTMIN";
  if (signal == SIGRTMAX) return "RTMAX";
  if (signal > SIGRTMIN && signal < SIGRTMAX) return "RTMIN_" + std::to_string(signal - SIGRTMIN);
  return sigabbrev_np(signal);
}

std::vector<std::string> KeysOf(std::initializer_list<int> keys) {
  std::vector<std::string> lines;
  for (int k : keys) lines.push_back("KEY " + std::to_string(k));
  return lines;
}

TEST(PtyLifecycleTest, RunsRawAndDecodesKeysFromTheTerminal) {
  PtySession s("exit");
  ASSERT_TRUE(s.Started());
  ASSERT_TRUE(s.AwaitReport("READY"));
  ExpectRaw(s.Mode());
  // Ctrl-C and Ctrl-Z are keys; Up, Alt-X, CR.
  s.Type("\x03\x1a\x1b[A\x1bx\r");
  // Five keys give seven reports, since an extended key arrives as 0 followed by its code: Up is 0
  // and 72, Alt-X is 0 and 45.
  for (const std::string& expected : KeysOf({3, 26, 0, 72, 0, 45, 13})) {
    // A report that never comes turns into "none" and fails the comparison, so the empty optional
    // is not dereferenced.
    EXPECT_EQ(s.AwaitReport("KEY").value_or("none"), expected);
  }
  // A lone Esc arrives once its short wait for a sequence is over, even
  // though the program sleeps waiting for a key meanwhile.
  s.Type("\x1b");
  EXPECT_EQ(s.AwaitReport("KEY", 2s).value_or("none"), "KEY 27");
  ASSERT_NO_FATAL_FAILURE(QuitAndExpectExit(s, 0));
}

TEST(PtyLifecycleTest, NormalExitRestoresTheMode) {
  PtySession s("exit");
  ASSERT_TRUE(s.AwaitReport("READY"));
  ASSERT_NO_FATAL_FAILURE(QuitAndExpectExit(s, 0));
  EXPECT_TRUE(SameMode(s.Mode(), OriginalMode()));
  const std::string& out = s.Output();
  // Put back without clearing: the closing screen stays.
  EXPECT_TRUE(EndsWith(out, kGiveBack));
}

TEST(PtyLifecycleTest, RunTimeErrorRestoresThenReportsOnStandardError) {
  PtySession s("error");
  ASSERT_TRUE(s.AwaitReport("READY"));
  // The driver passes 203 to RunTimeError, and the same number must come back as the exit status.
  ASSERT_NO_FATAL_FAILURE(QuitAndExpectExit(s, 203));
  EXPECT_TRUE(SameMode(s.Mode(), OriginalMode()));
  // The report comes after the terminal is back in its own mode, so its
  // line end is translated again.
  EXPECT_TRUE(EndsWith(s.Output(), kGiveBack + "Runtime error 203\r\n"));
}

// Some signals let the end hook run before the program ends; others end it at once, with only the
// terminal put back.
struct SignalCase {
  int signal;
  bool runsEndHook;
};

class PtyEndingSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(PtyEndingSignalTest, SignalFromOutsideRestoresTheTerminalAndEndsByIt) {
  const SignalCase c = GetParam();
  PtySession s("wait");
  ASSERT_TRUE(s.AwaitReport("READY"));
  s.Signal(c.signal);
  if (c.runsEndHook) {
    EXPECT_TRUE(s.AwaitReport("HOOK")) << "the end hook did not run";
  }
  auto status = s.AwaitEnd();
  ASSERT_TRUE(status);
  // The program must die of the signal itself, not exit with a code, so that its parent can tell
  // what ended it.
  EXPECT_TRUE(WIFSIGNALED(*status)) << *status;
  EXPECT_EQ(WTERMSIG(*status), c.signal);
  if (!c.runsEndHook) {
    // The process has already ended, so a report from the hook would be waiting in the pipe and a
    // short wait is enough.
    EXPECT_FALSE(s.AwaitReport("HOOK", 100ms)) << "a signal that ends at once ran the end hook";
  }
  EXPECT_TRUE(SameMode(s.Mode(), OriginalMode()));
  EXPECT_TRUE(EndsWith(s.Output(), kGiveBack));
}

INSTANTIATE_TEST_SUITE_P(Signals, PtyEndingSignalTest,
                         ::testing::Values(SignalCase{SIGTERM, true}, SignalCase{SIGHUP, true},
                                           SignalCase{SIGINT, true}, SignalCase{SIGQUIT, false},
                                           SignalCase{SIGBUS, false}, SignalCase{SIGFPE, false},
                                           SignalCase{SIGRTMIN, false},
                                           SignalCase{SIGRTMIN + 7, false},
                                           SignalCase{SIGRTMAX, false}),
                         [](const auto& info) { return SignalName(info.param.signal); });

class PtyTypedAheadSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(PtyTypedAheadSignalTest, KeysTypedAheadAreDiscardedWhenASignalEndsTheRun) {
  const int signal = GetParam();
  // This scenario reads no keys, so whatever is typed stays in the terminal's input queue until
  // the end.
  PtySession s("busy");
  ASSERT_TRUE(s.AwaitReport("READY"));
  s.Type("ls\r");
  // The three bytes must be queued before the signal goes out. Keys that arrived after the end
  // would make the final check fail for the wrong reason.
  ASSERT_TRUE(s.AwaitCondition([&] { return s.WaitingInput() == 3; }, 1s))
      << "the keys never reached the terminal";
  s.Signal(signal);
  auto status = s.AwaitEnd();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << *status;
  EXPECT_TRUE(SameMode(s.Mode(), OriginalMode()));
  EXPECT_TRUE(EndsWith(s.Output(), kGiveBack));
  EXPECT_EQ(s.WaitingInput(), 0) << "the keys would spill into the shell";
}

INSTANTIATE_TEST_SUITE_P(Signals, PtyTypedAheadSignalTest,
                         ::testing::Values(SIGQUIT, SIGUSR2, SIGRTMIN, SIGRTMAX),
                         [](const auto& info) { return SignalName(info.param); });

struct CrashCase {
  const char* scenario;
  int signal;
};

class PtyCrashTest : public ::testing::TestWithParam<CrashCase> {};

TEST_P(PtyCrashTest, CrashRestoresTheTerminalThenDiesOfTheSignal) {
  const CrashCase c = GetParam();
  PtySession s(c.scenario);
  ASSERT_TRUE(s.AwaitReport("READY"));
  // The driver crashes only on this key, after the console has taken the terminal; one scenario
  // writes to a protected page, the other calls abort().
  s.Type("c");
  auto status = s.AwaitEnd();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFSIGNALED(*status)) << *status;
  EXPECT_EQ(WTERMSIG(*status), c.signal);
  EXPECT_FALSE(s.AwaitReport("HOOK", 100ms)) << "a crash ran the end hook";
  EXPECT_TRUE(SameMode(s.Mode(), OriginalMode()));
  EXPECT_TRUE(EndsWith(s.Output(), kGiveBack));
}

INSTANTIATE_TEST_SUITE_P(Crashes, PtyCrashTest,
                         ::testing::Values(CrashCase{"crash-segv", SIGSEGV},
                                           CrashCase{"crash-abort", SIGABRT}),
                         [](const auto& info) {
                           return std::string(sigabbrev_np(info.param.signal));
                         });

TEST(PtyLifecycleTest, KeysTypedAheadDoNotSpillIntoTheShell) {
  PtySession s("typeahead");
  ASSERT_TRUE(s.AwaitReport("READY"));
  s.Type("ls\r");
  // The driver sleeps 400 ms before it exits, and the keys have to be seen waiting within that
  // time.
  ASSERT_TRUE(s.AwaitCondition([&] { return s.WaitingInput() == 3; }, 1s))
      << "the keys never reached the terminal";
  auto status = s.AwaitEnd();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
  EXPECT_EQ(s.WaitingInput(), 0);
}

TEST(PtyLifecycleTest, StopFromOutsideGivesTheTerminalBackUntilContinued) {
  PtySession s("wait");
  ASSERT_TRUE(s.AwaitReport("READY"));
  s.Signal(SIGTSTP);
  ASSERT_TRUE(s.AwaitCondition([&] { return Stopped(s); })) << "the program did not stop";
  // Checked only once the process has stopped: by then the shell would own the terminal, so the
  // mode must already be back.
  EXPECT_TRUE(SameMode(s.Mode(), OriginalMode())) << "stopped with the terminal still raw";
  EXPECT_TRUE(EndsWith(s.Output(), kGiveBack));

  s.Signal(SIGCONT);
  // Sending SIGCONT returns before the program has acted on it, so the mode is polled until
  // canonical input is off again.
  ASSERT_TRUE(s.AwaitCondition([&] { return (s.Mode().c_lflag & ICANON) == 0; }))
      << "the terminal was not taken back";
  ExpectRaw(s.Mode());
  // Down, reported as 0 and 80, shows that keys are read and decoded again after the stop.
  s.Type("\x1b[B");
  EXPECT_EQ(s.AwaitReport("KEY").value_or("none"), "KEY 0");
  EXPECT_EQ(s.AwaitReport("KEY").value_or("none"), "KEY 80");

  s.Signal(SIGTERM);
  auto status = s.AwaitEnd();
  ASSERT_TRUE(status);
  EXPECT_TRUE(SameMode(s.Mode(), OriginalMode()));
}

TEST(PtyLifecycleTest, HangUpStillRunsTheEndHookAndEnds) {
  PtySession s("wait");
  ASSERT_TRUE(s.AwaitReport("READY"));
  s.HangUp();
  EXPECT_TRUE(s.AwaitReport("HOOK")) << "the forms would not have been saved";
  // The report pipe closes when the driver's end of it is gone, which serves here as the sign that
  // the process has ended.
  EXPECT_TRUE(s.AwaitReportClosed()) << "the program kept running without its terminal";
}

TEST(PtyLifecycleTest, IdleKeyPollingSleepsInTheKernel) {
  PtySession s("idle");
  ASSERT_TRUE(s.AwaitReport("READY"));
  // The condition is never true, so this simply lets the driver poll for 600 ms before a key ends
  // its loop.
  s.AwaitCondition([] { return false; }, 600ms);
  s.Type("k");
  auto line = s.AwaitReport("IDLE ");
  ASSERT_TRUE(line);
  long cpu = 0, wall = 0;
  ASSERT_EQ(std::sscanf(line->c_str(), "IDLE %ld %ld", &cpu, &wall), 2);
  // The driver starts its clock after reporting READY, so the measured time may fall a little
  // short of the 600 ms.
  EXPECT_GE(wall, 500'000);
  // A busy loop would use all of it; sleeping until each frame almost none.
  EXPECT_LT(cpu, wall / 10) << "cpu " << cpu << " us in " << wall << " us";
}

// The driver is started by hand here, with /dev/null as input and a pipe for both output streams,
// as a PtySession would give it a terminal.
TEST(PtyLifecycleTest, WithoutATerminalNothingIsTouched) {
  int report[2], out[2];
  ASSERT_EQ(pipe(report), 0);
  ASSERT_EQ(pipe(out), 0);
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    close(report[0]);
    close(out[0]);
    // The descriptor keeps its number across exec, so the driver can be told it as an argument.
    std::string fd = std::to_string(report[1]);
    execl(PTY_DRIVER_PATH, PTY_DRIVER_PATH, fd.c_str(), "exit", nullptr);
    // Reached only if exec fails. _exit keeps the child from running the test program's own exit
    // handlers, and 127 fails the check for status 1.
    _exit(127);
  }
  // The parent must drop its copies of the write ends, or the read from the silent output pipe
  // would wait for ever instead of returning 0.
  close(report[1]);
  close(out[1]);
  int status = 0;
  waitpid(child, &status, 0);
  // Zeroed and read one byte short, so the text is terminated whatever arrives.
  char buffer[256] = {};
  ssize_t n = read(report[0], buffer, sizeof buffer - 1);
  char written[64];
  ssize_t outBytes = read(out[0], written, sizeof written);
  close(report[0]);
  close(out[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  ASSERT_GT(n, 0);
  EXPECT_STREQ(buffer, "NO CONSOLE needs an interactive terminal\n");
  // Zero means the end of the pipe was reached with nothing in it, which covers standard error
  // too.
  EXPECT_EQ(outBytes, 0) << "wrote to a standard output that is not a terminal";
}

}  // namespace
}  // namespace terminal::testing
