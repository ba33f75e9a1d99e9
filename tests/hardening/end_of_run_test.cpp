// Every way a run of the real program can end, in a pseudo-terminal: the
// terminal is put back each time, and a hang-up, termination request or
// interrupt still saves the marked forms, while a crash writes nothing.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <ostream>
#include <string>
#include <vector>

#include "run_steps.h"
#include "support/app_session.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"
#include "terminal_given_back.h"

namespace hardening {
namespace {

using support::AppSession;
using support::ScratchDir;

enum class Moment {
  kMenu,         // resting in the menu, the cursor hidden
  kPictureDrop,  // a form picture half dropped in: frames under way
};

struct EndCase {
  const char* name;
  int signal;
  Moment moment;
  bool savesForms;  // the end request writes the marked forms first
};

void PrintTo(const EndCase& c, std::ostream* out) {
  *out << c.name;
}

class EndOfRunTest : public ::testing::TestWithParam<EndCase> {};

support::RunOptions NoCoreDumps(const ScratchDir& dir) {
  support::RunOptions options = RunIn(dir);
  options.beforeExec = [] {
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
  };
  return options;
}

TEST_P(EndOfRunTest, SignalEndsTheRunAsItWouldAndTheTerminalIsPutBack) {
  const EndCase& c = GetParam();
  ScratchDir dir;
  AppSession app(NoCoreDumps(dir));
  AwaitMenu(app);
  if (c.moment == Moment::kPictureDrop) {
    app.Type(support::kEnterKey);
    // A form drops in from its bottom row; its first row on screen row 1
    // means thirteen more frames are to come.
    const std::string bottom = "▀" + [] {
      std::string s;
      for (int col = 2; col <= 79; ++col) s += "▄";
      return s;
    }() + "█";
    ASSERT_TRUE(app.AwaitCondition([&] { return app.Text(1, 1, 80) == bottom; }))
        << app.Text(1, 1, 80);
  }
  app.Signal(c.signal);
  const std::optional<int> status = app.AwaitEnd();
  EXPECT_TRUE(DiedOf(status, c.signal)) << Describe(status);

  if (c.savesForms && c.moment == Moment::kPictureDrop) {
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"ans_app.qel"});
    EXPECT_EQ(dir.Read("ans_app.qel"), support::ExpectedArtistFile({}));
  } else {
    EXPECT_TRUE(dir.Names().empty()) << dir.Names().front();
  }
  EXPECT_TRUE(TerminalGivenBack(app));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndOfRunTest,
    ::testing::Values(
        EndCase{"TerminateInTheMenu", SIGTERM, Moment::kMenu, true},
        EndCase{"TerminateDuringADrop", SIGTERM, Moment::kPictureDrop, true},
        EndCase{"HangUpSignalInTheMenu", SIGHUP, Moment::kMenu, true},
        EndCase{"HangUpSignalDuringADrop", SIGHUP, Moment::kPictureDrop, true},
        EndCase{"InterruptInTheMenu", SIGINT, Moment::kMenu, true},
        EndCase{"InterruptDuringADrop", SIGINT, Moment::kPictureDrop, true},
        EndCase{"SegmentationFaultInTheMenu", SIGSEGV, Moment::kMenu, false},
        EndCase{"SegmentationFaultDuringADrop", SIGSEGV, Moment::kPictureDrop, false},
        EndCase{"AbortInTheMenu", SIGABRT, Moment::kMenu, false},
        EndCase{"AbortDuringADrop", SIGABRT, Moment::kPictureDrop, false},
        EndCase{"UserSignalInTheMenu", SIGUSR1, Moment::kMenu, false},
        EndCase{"AlarmDuringADrop", SIGALRM, Moment::kPictureDrop, false},
        EndCase{"CpuLimitInTheMenu", SIGXCPU, Moment::kMenu, false},
        EndCase{"QuitDuringADrop", SIGQUIT, Moment::kPictureDrop, false},
        EndCase{"SecondUserSignalInTheMenu", SIGUSR2, Moment::kMenu, false},
        EndCase{"VirtualAlarmInTheMenu", SIGVTALRM, Moment::kMenu, false},
        EndCase{"ProfilingAlarmInTheMenu", SIGPROF, Moment::kMenu, false},
        EndCase{"BadSystemCallInTheMenu", SIGSYS, Moment::kMenu, false},
        EndCase{"TraceTrapInTheMenu", SIGTRAP, Moment::kMenu, false},
        EndCase{"PollableEventInTheMenu", SIGPOLL, Moment::kMenu, false},
        EndCase{"StackFaultInTheMenu", SIGSTKFLT, Moment::kMenu, false},
        EndCase{"PowerFailureInTheMenu", SIGPWR, Moment::kMenu, false},
        EndCase{"BusErrorInTheMenu", SIGBUS, Moment::kMenu, false},
        EndCase{"ArithmeticErrorInTheMenu", SIGFPE, Moment::kMenu, false},
        EndCase{"IllegalInstructionInTheMenu", SIGILL, Moment::kMenu, false},
        EndCase{"FirstRealTimeSignalInTheMenu", SIGRTMIN, Moment::kMenu, false},
        EndCase{"MiddleRealTimeSignalDuringADrop", SIGRTMIN + 14, Moment::kPictureDrop, false},
        EndCase{"LastRealTimeSignalInTheMenu", SIGRTMAX, Moment::kMenu, false},
        EndCase{"LastRealTimeSignalDuringADrop", SIGRTMAX, Moment::kPictureDrop, false}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// The two signals whose default would end the run but which only report a
// failed write: to a terminal that has gone, or past the file size limit.
TEST(EndOfRunTest, BrokenPipeAndFileSizeSignalsEndNothing) {
  ScratchDir dir;
  AppSession app(RunIn(dir));
  AwaitMenu(app);
  app.Signal(SIGPIPE);
  app.Signal(SIGXFSZ);
  const std::optional<int> status = SaveAndQuit(app);
  EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status);
  EXPECT_TRUE(TerminalGivenBack(app));
}

TEST(EndOfRunTest, NormalEndLeavesTheCreditAndPutsTheTerminalBack) {
  ScratchDir dir;
  AppSession app(RunIn(dir));
  AwaitMenu(app);
  const std::optional<int> status = SaveAndQuit(app);
  EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status);
  EXPECT_EQ(app.Text(20, 1, 41), "qel zentrik '97 v1.0 was coded for qel by");
  EXPECT_EQ(app.Text(31, 2, 19), ".:Oo. vel^oth .oO:.");
  EXPECT_EQ(app.cursorRow(), 4);
  EXPECT_EQ(app.cursorColumn(), 1);
  EXPECT_TRUE(dir.Names().empty());
  EXPECT_TRUE(TerminalGivenBack(app));
}

}  // namespace
}  // namespace hardening
