// The real program in terminals of 80x24 (full size: rows 1-24 show) and
// smaller (a notice, and keys typed meanwhile are not acted on).

#include <gtest/gtest.h>
#include <sys/wait.h>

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

const std::string kNoticeStart = "vorlaine-appgen needs a terminal of at least 80x24;";

// Whether some row of a terminal `columns` wide holds `text`.
bool ShowsAnywhere(const AppSession& app, int columns, int rows, const std::string& text) {
  for (int row = 1; row <= rows; ++row) {
    if (app.Text(1, row, columns).find(text) != std::string::npos) return true;
  }
  return false;
}

RunOptions SizedRun(const ScratchDir& dir, int columns, int rows) {
  RunOptions options{dir.path(), {}, false};
  options.columns = columns;
  options.rows = rows;
  return options;
}

TEST(TerminalSize, At80x24_ATypicalRunWorksAndShowsRows1To24) {
  ScratchDir dir;
  AppSession app(SizedRun(dir, 80, 24));
  ASSERT_TRUE(app.Started());
  // Where an 80x25 terminal shows them: nothing scrolled the screen up.
  ASSERT_TRUE(Shows(app, 4, 17, "ans> ··"));
  ASSERT_TRUE(Shows(app, 31, 17, "vorlaine application generator"));
  EXPECT_FALSE(ShowsAnywhere(app, 80, 24, kNoticeStart));
  ASSERT_TRUE(OpensTheRipForm(app));
  app.Type("zork\rann smith");
  ASSERT_TRUE(Shows(app, 19, 4, "ann smith"));
  EXPECT_EQ(app.cursorRow(), 4);
  EXPECT_TRUE(app.cursorVisible());
  ASSERT_TRUE(SavesTheRipForm(app));
  app.Type(" ");
  EXPECT_TRUE(ExitedWith(app.AwaitEnd(), 0));
  EXPECT_EQ(app.Text(20, 1, 41), "qel zentrik '97 v1.0 was coded for qel by");
  for (int row = 3; row <= 24; ++row) EXPECT_EQ(app.Text(1, row, 80), std::string(80, ' '));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"rip_app.qel"});
  EXPECT_EQ(dir.Read("rip_app.qel"), ExpectedArtistFile({"zork", "ann smith"}));
}

struct SmallSize {
  int columns, rows;
};

class TooSmallTerminal : public ::testing::TestWithParam<SmallSize> {};

TEST_P(TooSmallTerminal, ShowsTheNoticeDropsTheKeysTypedAndRunsOnceLarger) {
  const SmallSize size = GetParam();
  ScratchDir dir;
  AppSession app(SizedRun(dir, size.columns, size.rows));
  ASSERT_TRUE(app.Started());
  ASSERT_TRUE(app.AwaitCondition(
      [&] { return ShowsAnywhere(app, size.columns, size.rows, kNoticeStart); }));
  // Open the first form, fill a field, leave it marked and end the run:
  // acted on, this would write a form file and end the program.
  app.Type("\rzork\x1b\x1b ");
  ASSERT_TRUE(app.TypeOnceRead(""));  // every key read while the notice stands
  app.Follow(300ms);
  EXPECT_FALSE(app.AwaitEnd(0s).has_value()) << "the program acted on the keys";
  EXPECT_TRUE(ShowsAnywhere(app, size.columns, size.rows, kNoticeStart));

  app.Resize(80, 25);
  ASSERT_TRUE(Shows(app, 4, 17, "ans> ··"));  // no form opened, nothing marked
  ASSERT_TRUE(Shows(app, 31, 17, "vorlaine application generator"));
  EXPECT_NE(app.Text(5, 3, 7), "handle:");
  EXPECT_FALSE(ShowsAnywhere(app, 80, 25, kNoticeStart));
  app.Type("\r");
  ASSERT_TRUE(Shows(app, 5, 3, "handle:"));
  app.Type("vel\x1b");
  ASSERT_TRUE(Shows(app, 4, 17, "ans> cs"));
  app.Type("\x1b");
  ASSERT_TRUE(Shows(app, 25, 23, "press space to return to operating system"));
  app.Type(" ");
  EXPECT_TRUE(ExitedWith(app.AwaitEnd(), 0));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"ans_app.qel"});
  EXPECT_EQ(dir.Read("ans_app.qel"), ExpectedArtistFile({"vel"}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, TooSmallTerminal,
                         ::testing::Values(SmallSize{79, 24}, SmallSize{80, 23}),
                         [](const auto& info) {
                           return std::to_string(info.param.columns) + "x" +
                                  std::to_string(info.param.rows);
                         });

}  // namespace
}  // namespace e2e
