// The permission bits of the form files the real program writes, under the
// usual umask 022: a form file the user made private stays private when it
// is replaced, a new one is 0644, and a new board form file, which holds the
// new user password in the clear, is 0600.

#include <gtest/gtest.h>
#include <sys/stat.h>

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

mode_t ModeOf(const ScratchDir& dir, const std::string& name) {
  struct stat info {};
  if (stat((dir / name).c_str(), &info) != 0) return 07777;
  return info.st_mode & 07777;
}

TEST(FormFileModeTest, ReplacedFileKeepsItsBitsAndANewBoardFileIsPrivate) {
  ScratchDir dir;
  dir.Write("asc_app.qel", "the user's private form\r\n");
  ASSERT_EQ(chmod((dir / "asc_app.qel").c_str(), 0600), 0);
  support::RunOptions options = RunIn(dir);
  options.beforeExec = [] { umask(022); };
  AppSession app(options);
  AwaitMenu(app);
  OpenArtistForm(app);  // ans
  LeaveForm(app, 1, "ans> cs");
  app.Type(support::kDownKey);
  OpenArtistForm(app);  // asc
  FillArtistForm(app, {"private"});
  LeaveForm(app, 2, "asc> cs");
  for (int down = 0; down < 4; ++down) app.Type(support::kDownKey);
  app.Type(support::kEnterKey);  // bbs: its first field is where an artist form's is
  ASSERT_TRUE(app.AwaitCondition([&] {
    return app.cursorVisible() && app.cursorColumn() == 19 && app.cursorRow() == 3;
  })) << app.Text(1, 1, 80);
  LeaveForm(app, 6, "bbs> cs");
  const std::optional<int> status = SaveAndQuit(app);

  EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ans_app.qel", "asc_app.qel", "bbs_app.qel"}));
  EXPECT_EQ(dir.Read("asc_app.qel"), support::ExpectedArtistFile({"private"}));
  EXPECT_EQ(ModeOf(dir, "asc_app.qel"), 0600u);
  EXPECT_EQ(ModeOf(dir, "ans_app.qel"), 0644u);
  EXPECT_EQ(ModeOf(dir, "bbs_app.qel"), 0600u);
  EXPECT_TRUE(TerminalGivenBack(app));
}

}  // namespace
}  // namespace hardening
