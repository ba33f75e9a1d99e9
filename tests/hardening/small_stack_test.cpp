// The real program on a stack of 64 KB (ulimit -s 64): everything large the
// run needs (screen copies, the terminal's grids, read buffers) lives on the
// heap, so a whole run fits, the size notice and the fade included.

#include <gtest/gtest.h>
#include <sys/resource.h>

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

constexpr rlim_t kSmallStack = 64 * 1024;

TEST(SmallStackTest, WholeRunWithAFormFitsIn64Kilobytes) {
  ScratchDir dir;
  support::RunOptions options = RunIn(dir);
  options.beforeExec = [] {
    const rlimit stack{kSmallStack, kSmallStack};
    setrlimit(RLIMIT_STACK, &stack);
  };
  AppSession app(options);
  ASSERT_TRUE(app.Started());
  AwaitMenu(app);
  // Too small a terminal: the notice is drawn, then the whole screen again.
  app.Resize(60, 20);
  app.Follow(100ms);
  app.Resize(80, 25);
  AwaitMenu(app);
  app.Type(std::string(support::kDownKey) + std::string(support::kDownKey));
  ASSERT_TRUE(app.AwaitText(4, 19, "rip> ··"));
  OpenArtistForm(app);
  FillArtistForm(app, {"zork", "ann smith"});
  LeaveForm(app, 3, "rip> cs");

  const std::optional<int> status = SaveAndQuit(app);
  EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"rip_app.qel"});
  EXPECT_EQ(dir.Read("rip_app.qel"), support::ExpectedArtistFile({"zork", "ann smith"}));
  EXPECT_TRUE(TerminalGivenBack(app));
}

}  // namespace
}  // namespace hardening
