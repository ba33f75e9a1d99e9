// The real program in a real terminal: from the first frame to the closing
// credit and the form files on disk.

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/app_session.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"

namespace e2e {
namespace {

// The harness: the program on a pseudo-terminal, read back through libvterm.
using namespace support;

// Both credits are centred on the 80 columns: 19 blanks, 41 characters and 20 blanks here, then
// 30, 19 and 31 for the second.
const std::string kCredit1 = "qel zentrik '97 v1.0 was coded for qel by";  // columns 20-60
const std::string kCredit2 = ".:Oo. vel^oth .oO:.";                        // columns 31-49
const std::string kBlankRow(80, ' ');

RunOptions RunIn(const ScratchDir& dir) {
  return {dir.path(), {}, false};
}

// Waits for the menu and the usage text.
::testing::AssertionResult ShowsMenu(AppSession& app) {
  ::testing::AssertionResult menu = Shows(app, 4, 17, "ans> ··");
  // The two texts are awaited in turn, so a failure names the one that did not come.
  if (!menu) return menu;
  return Shows(app, 31, 17, "vorlaine application generator");
}

// Opens the highlighted artist form and waits until it stands.
::testing::AssertionResult OpensArtistForm(AppSession& app) {
  app.Type(kEnterKey);
  return Shows(app, 5, 3, "handle:");
}

// Checks the whole screen, not just the credit, so any remnant of the menu or a form on rows 3 to
// 25 fails. The cursor must stand on row 4, one blank row below the credit.
void ExpectCreditOnly(const AppSession& app) {
  EXPECT_EQ(app.Text(1, 1, 80), std::string(19, ' ') + kCredit1 + std::string(20, ' '));
  EXPECT_EQ(app.Text(1, 2, 80), std::string(30, ' ') + kCredit2 + std::string(31, ' '));
  for (int row = 3; row <= 25; ++row) EXPECT_EQ(app.Text(1, row, 80), kBlankRow) << "row " << row;
  EXPECT_EQ(app.cursorColumn(), 1);
  EXPECT_EQ(app.cursorRow(), 4);
  EXPECT_TRUE(app.cursorVisible());
}

TEST(AppRun, ATypicalRunEndsWithTheCreditAndTheRipFile) {
  ScratchDir dir;
  AppSession app(RunIn(dir));
  ASSERT_TRUE(app.Started());
  ASSERT_TRUE(ShowsMenu(app));
  ASSERT_TRUE(OpensTheRipForm(app));
  // The \r ends the first field and moves on to the second. Waiting for "ann smith" to show makes
  // sure the program has taken these keys before the next step.
  app.Type("zork\rann smith");
  ASSERT_TRUE(Shows(app, 19, 4, "ann smith"));
  ASSERT_TRUE(SavesTheRipForm(app));
  app.Type(" ");

  EXPECT_TRUE(ExitedWith(app.AwaitEnd(), 0));
  ExpectCreditOnly(app);
  EXPECT_TRUE(SameMode(app.modeBefore(), app.modeNow()));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"rip_app.qel"});
  EXPECT_EQ(dir.Read("rip_app.qel"), ExpectedArtistFile({"zork", "ann smith"}));
}

TEST(AppRun, CtrlCDoesNothingAndNothingMarkedWritesNoFile) {
  ScratchDir dir;
  AppSession app(RunIn(dir));
  ASSERT_TRUE(ShowsMenu(app));
  // The byte a terminal sends for Ctrl-C. If the terminal still turned it into SIGINT, the run
  // could end here; the saving message after Esc shows that it goes on.
  app.Type("\x03");
  app.Type(kEscKey);
  ASSERT_TRUE(Shows(app, 15, 21, "saving: no forms tagged for saving.."));
  app.Type(" ");
  EXPECT_TRUE(ExitedWith(app.AwaitEnd(), 0));
  ExpectCreditOnly(app);
  EXPECT_TRUE(dir.Names().empty());
}

TEST(AppRun, AReadOnlyFormFileEndsTheRunWithAccessDeniedAndTheOtherFileWritten) {
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() == 0 && nobody == nullptr) GTEST_SKIP() << "no unprivileged user to run as";
  // The error log gets a folder of its own, so that dir.Names() lists only what the program wrote.
  ScratchDir dir, logs;
  const std::string older = "an older form\r\n";
  dir.Write("ans_app.qel", older);
  chmod((dir / "ans_app.qel").c_str(), 0444);
  if (geteuid() == 0) {
    // Root writes through any permission; the program runs as nobody.
    ASSERT_EQ(chown(dir.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    // The folder is handed over as well as the file: without it nobody could not create
    // asc_app.qel there.
    ASSERT_EQ(chown((dir / "ans_app.qel").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }

  AppSession app({dir.path(), logs / "stderr", /*unprivileged=*/true});
  ASSERT_TRUE(ShowsMenu(app));
  ASSERT_TRUE(OpensArtistForm(app));
  // Leaving the form with nothing typed still marks it, as the change from "··" to "cs" shows, so
  // the program will try to write the read-only file.
  app.Type(kEscKey);
  ASSERT_TRUE(Shows(app, 4, 17, "ans> cs"));
  app.Type(kDownKey);
  ASSERT_TRUE(OpensArtistForm(app));
  app.Type("vel");
  ASSERT_TRUE(Shows(app, 19, 3, "vel"));
  app.Type(kEscKey);
  ASSERT_TRUE(Shows(app, 4, 18, "asc> cs"));
  // Esc in the menu starts the saving. The first file fails, yet the second must still be written
  // before the run ends.
  app.Type(kEscKey);

  // No key wait, no fade, no credit: the run ends at once with 5.
  EXPECT_TRUE(ExitedWith(app.AwaitEnd(), 5));
  EXPECT_EQ(dir.Read("ans_app.qel"), older);
  // The mode is checked besides the content, since a file deleted and made anew would not keep
  // 0444.
  struct stat info {};
  ASSERT_EQ(stat((dir / "ans_app.qel").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);
  EXPECT_EQ(dir.Read("asc_app.qel"), ExpectedArtistFile({"vel"}));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ans_app.qel", "asc_app.qel"}));
  const std::string report = logs.Read("stderr");
  // rfind with position 0 only matches at the start, so the report must open with this line.
  EXPECT_EQ(report.rfind("Runtime error 5\n", 0), 0u) << report;
  EXPECT_NE(report.find("ans_app.qel"), std::string::npos) << report;
  EXPECT_EQ(report.find("asc_app.qel"), std::string::npos) << report;
  EXPECT_TRUE(SameMode(app.modeBefore(), app.modeNow()));
  EXPECT_TRUE(app.cursorVisible());
}

// A hang-up or a termination request in the middle of a field.
class EndSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(EndSignalTest, WritesTheOpenFormWithTheFieldUnderWay) {
  ScratchDir dir;
  AppSession app(RunIn(dir));
  ASSERT_TRUE(ShowsMenu(app));
  ASSERT_TRUE(OpensArtistForm(app));
  // No \r follows "ann", so the second field is still being edited when the signal comes; its text
  // must reach the file all the same.
  app.Type("zork\rann");
  ASSERT_TRUE(Shows(app, 19, 4, "ann"));
  if (GetParam() == SIGHUP) {
    app.HangUp();
  } else {
    app.Signal(SIGTERM);
  }
  std::optional<int> status = app.AwaitEnd();
  ASSERT_TRUE(status.has_value());
  // The wait status must show death by the signal itself, not an ordinary exit code, even though
  // the form is written first.
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam()) << *status;
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"ans_app.qel"});
  EXPECT_EQ(dir.Read("ans_app.qel"), ExpectedArtistFile({"zork", "ann"}));
  // After a hang-up the program has lost its terminal, so the mode is compared for SIGTERM only.
  if (GetParam() == SIGTERM) {
    EXPECT_TRUE(SameMode(app.modeBefore(), app.modeNow()));
  }
}

// The names replace the index that gtest would otherwise put at the end of each test's name.
INSTANTIATE_TEST_SUITE_P(Signals, EndSignalTest, ::testing::Values(SIGHUP, SIGTERM),
                         [](const auto& info) {
                           return std::string(info.param == SIGHUP ? "HangUp" : "Terminate");
                         });

}  // namespace
}  // namespace e2e
