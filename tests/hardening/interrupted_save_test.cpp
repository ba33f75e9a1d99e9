// A signal that arrives inside a save, in the real program. The program is
// held in its open() of the temporary file that is to replace the form file
// (so that file exists, still empty), the signal is sent, then the open goes
// on. A signal that ends the run at once (Ctrl-\ sent by kill, a crash)
// takes the temporary file with it and leaves the old form file as it was;
// a termination request, an interrupt or a hang-up lets the save finish
// first.
// No temporary file is ever left.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <ostream>
#include <string>
#include <vector>

#include "file_open_gate.h"
#include "run_steps.h"
#include "support/app_session.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"
#include "terminal_given_back.h"

namespace hardening {
namespace {

using support::AppSession;
using support::ScratchDir;

const std::string kOldForm = "the old ans form\r\n";

struct InterruptCase {
  const char* name;
  int signal;
  bool savesFirst;  // the run ends only once the form file is written
};

void PrintTo(const InterruptCase& c, std::ostream* out) {
  *out << c.name;
}

class InterruptedSaveTest : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptedSaveTest, NoTemporaryFileOutlivesTheRun) {
  const InterruptCase& c = GetParam();
  ScratchDir dir;
  dir.Write("ans_app.qel", kOldForm);
  support::RunOptions options = RunIn(dir);
  options.beforeExec = [] {
    // A core file would land in the folder under test.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
  };
  AppSession app(options);
  AwaitMenu(app);
  OpenArtistForm(app);
  FillArtistForm(app, {"new"});
  LeaveForm(app, 1, "ans> cs");

  FileOpenGate gate(dir.path());
  if (!gate.armed()) GTEST_SKIP() << gate.why();
  app.Type(support::kEscKey);
  const std::optional<std::string> temporary =
      gate.AwaitOpen(app.pid(), ".tmp", std::chrono::seconds(10), [&] { app.Follow(10ms); });
  ASSERT_TRUE(temporary) << "the save never opened a temporary file";
  EXPECT_EQ(std::filesystem::path(*temporary).filename().string().rfind(".ans_app.qel.", 0), 0u)
      << *temporary;
  app.Signal(c.signal);
  gate.Disarm();

  const std::optional<int> status = app.AwaitEnd();
  EXPECT_TRUE(DiedOf(status, c.signal)) << Describe(status);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"ans_app.qel"});
  EXPECT_EQ(dir.Read("ans_app.qel"),
            c.savesFirst ? support::ExpectedArtistFile({"new"}) : kOldForm);
  EXPECT_TRUE(TerminalGivenBack(app));
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedSaveTest,
                         ::testing::Values(InterruptCase{"Interrupt", SIGINT, true},
                                           InterruptCase{"Quit", SIGQUIT, false},
                                           InterruptCase{"SegmentationFault", SIGSEGV, false},
                                           InterruptCase{"RealTimeSignal", SIGRTMIN, false},
                                           InterruptCase{"Terminate", SIGTERM, true},
                                           InterruptCase{"HangUpSignal", SIGHUP, true}),
                         [](const ::testing::TestParamInfo<InterruptCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace hardening
