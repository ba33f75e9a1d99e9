// The terminal misbehaving under the real program: it stops reading the
// program's output for a while, it goes away, it changes its size again and
// again while pictures move and while the palette fades.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "run_steps.h"
#include "shown_screen.h"
#include "support/app_session.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"
#include "terminal_given_back.h"

namespace hardening {
namespace {

using support::AppSession;
using support::Clock;
using support::ScratchDir;

// The program sits in write(2) on its terminal.
bool InWrite(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  std::string fd;
  in >> number >> fd;
  return number == SYS_write;
}

// Stops reading the program's output and makes it redraw (a resize each
// time) until the terminal holds all it can take: the unread output stops
// growing although every resize asks for a new frame. The terminal ends at
// 80x25.
bool StallOutput(AppSession& app) {
  const auto end = Clock::now() + 5s;
  std::size_t before = 0;
  int unchanged = 0;
  for (int i = 0; Clock::now() < end; ++i) {
    app.Resize(i % 2 == 0 ? 81 : 80, 25);
    std::this_thread::sleep_for(20ms);
    std::size_t unread = app.UnreadOutput();
    unchanged = unread == before && unread > 0 ? unchanged + 1 : 0;
    before = unread;
    if (unchanged == 10) {
      app.Resize(80, 25);
      return true;
    }
  }
  return false;
}

TEST(BlockedOutputTest, KeysTypedWhileTheTerminalTakesNoOutputAreAllHandledAfterwards) {
  ScratchDir dir;
  AppSession app(RunIn(dir));
  AwaitMenu(app);
  ASSERT_TRUE(StallOutput(app)) << "the terminal never filled up";

  // Typed over two seconds while nothing is read: the bar to ftp, back to
  // ans and down to asc; asc opened, "vel" in field 1, "smith" in field 2,
  // back up to field 1, "vel" rubbed out for "zork", Enter to field 2, PgDn
  // (the same field again), "!" added, Esc. An Esc followed at once by
  // another sequence would read as an Alt key, so Esc comes last.
  const std::vector<std::string> keys = {"\x1b[6~", "\x1b[5~", "\x1b[B", "\r",     "vel",
                                         "\x1b[B",  "smith",   "\x1b[A", "\b\b\b", "zork",
                                         "\r",      "\x1b[6~", "!",      "\x1b"};
  const std::size_t stalled = app.UnreadOutput();
  for (const std::string& key : keys) {
    app.Type(key);
    std::this_thread::sleep_for(150ms);
    // The program goes on with the keys; it never waits in a write.
    EXPECT_FALSE(InWrite(app.pid())) << "the program waits for the terminal";
  }
  ASSERT_EQ(app.UnreadOutput(), stalled) << "the keys must come while the terminal takes nothing";

  ASSERT_TRUE(app.AwaitCondition([&] {
    return app.Text(4, 17, 7) == "ans> ··" && app.Text(4, 18, 7) == "asc> cs" &&
           app.Text(4, 23, 7) == "ftp> ··" && TitleCaptionShows(app);
  })) <<
      [&] {
        std::string screen;
        for (int row = 1; row <= 25; ++row) screen += app.Text(1, row, 80) + "\n";
        return screen;
      }();
  const VTermScreenCell ans = app.Cell(4, 17), asc = app.Cell(4, 18), rip = app.Cell(4, 19);
  EXPECT_FALSE(vterm_color_is_equal(&asc.bg, &ans.bg)) << "the bar stands on asc";
  EXPECT_TRUE(vterm_color_is_equal(&ans.bg, &rip.bg));

  const std::optional<int> status = SaveAndQuit(app);
  EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"asc_app.qel"});
  EXPECT_EQ(dir.Read("asc_app.qel"), support::ExpectedArtistFile({"zork", "smith!"}));
  EXPECT_TRUE(TerminalGivenBack(app));
}

// The terminal goes away while it takes none of the program's output: the
// write of what it has not taken fails (EIO), and so does the read. With the
// hang-up signal, and with it blocked by whoever started the program, so
// that only the failed write and read tell.
class VanishingTerminalTest : public ::testing::TestWithParam<bool> {};

TEST_P(VanishingTerminalTest, MarkedFormIsWrittenWithTheFieldUnderWay) {
  const bool hangUpSignalBlocked = GetParam();
  ScratchDir dir;
  support::RunOptions options = RunIn(dir);
  if (hangUpSignalBlocked) {
    options.beforeExec = [] {
      sigset_t hangUp;
      sigemptyset(&hangUp);
      sigaddset(&hangUp, SIGHUP);
      sigprocmask(SIG_BLOCK, &hangUp, nullptr);
    };
  }
  AppSession app(options);
  AwaitMenu(app);
  OpenArtistForm(app);
  FillArtistForm(app, {"zork"});
  app.Type("ann");
  ASSERT_TRUE(app.AwaitText(19, 4, "ann"));
  ASSERT_TRUE(StallOutput(app)) << "the terminal never filled up";
  app.HangUpUnread();

  const std::optional<int> status = app.AwaitEnd();
  EXPECT_TRUE(DiedOf(status, SIGHUP)) << Describe(status);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"ans_app.qel"});
  EXPECT_EQ(dir.Read("ans_app.qel"), support::ExpectedArtistFile({"zork", "ann"}));
}

INSTANTIATE_TEST_SUITE_P(HangUp, VanishingTerminalTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "SignalBlocked" : "SignalArrives");
                         });

// Sizes the terminal passes through, ending at 80x25; the small ones make
// the program show its notice instead of the screen.
struct Size {
  int columns, rows;
};
constexpr Size kStormSizes[] = {{81, 25}, {40, 12}, {120, 40}, {79, 25}, {80, 24}, {100, 30}};
constexpr Size kLargeSizes[] = {{81, 25}, {120, 40}, {100, 30}, {132, 43}};

// A resize every few milliseconds for `length`, the terminal drawing all
// along; `tooSmall` lets sizes below 80x25 in.
void ResizeStorm(AppSession& app, Clock::duration length, bool tooSmall) {
  const auto end = Clock::now() + length;
  for (std::size_t i = 0; Clock::now() < end; ++i) {
    const Size& size = tooSmall ? kStormSizes[i % std::size(kStormSizes)]
                                : kLargeSizes[i % std::size(kLargeSizes)];
    app.Resize(size.columns, size.rows);
    app.Follow(4ms);
  }
  app.Resize(80, 25);
}

TEST(ResizeStormTest, PicturesAndTheFadeEndRightWhateverTheTerminalsSizeDidMeanwhile) {
  ScratchDir dir;
  AppSession app(RunIn(dir));
  AwaitMenu(app);
  // How the form and the menu look after a calm run through them; the
  // second time, as the menu shows the form's marks from then on.
  OpenArtistForm(app);
  LeaveForm(app, 1, "ans> cs");
  OpenArtistForm(app);
  const ShownScreen form = ShownScreen::Of(app);
  LeaveForm(app, 1, "ans> cs");
  const ShownScreen menu = ShownScreen::Of(app);

  app.Type(support::kEnterKey);
  ResizeStorm(app, 400ms, true);  // a drop lasts 14 frames, some 200 ms
  std::string left;
  EXPECT_TRUE(app.AwaitCondition([&] {
    return (left = ShownScreen::Of(app).DifferencesFrom(form)).empty();
  })) << "the form after the storm differs at "
      << left;

  app.Type(support::kEscKey);
  ResizeStorm(app, 400ms, true);
  EXPECT_TRUE(app.AwaitCondition([&] {
    return (left = ShownScreen::Of(app).DifferencesFrom(menu)).empty();
  })) << "the menu after the storm differs at "
      << left;

  app.Type(support::kEscKey);
  ASSERT_TRUE(app.AwaitText(25, 23, "press space to return to operating system"));
  app.Type(" ");
  // The fade takes 64 frames, the credit 400 ms more: the run is still on
  // when the storm ends, so what it shows last is drawn at 80x25.
  ResizeStorm(app, 300ms, true);
  ResizeStorm(app, 400ms, false);
  const std::optional<int> status = app.AwaitEnd();
  EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status);
  for (int row = 1; row <= 25; ++row) {
    std::string expected(80, ' ');
    if (row == 1) expected.replace(19, 41, "qel zentrik '97 v1.0 was coded for qel by");
    if (row == 2) expected.replace(30, 19, ".:Oo. vel^oth .oO:.");
    EXPECT_EQ(app.Text(1, row, 80), expected) << "row " << row;
  }
  EXPECT_EQ(app.cursorColumn(), 1);
  EXPECT_EQ(app.cursorRow(), 4);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"ans_app.qel"});
  EXPECT_EQ(dir.Read("ans_app.qel"), support::ExpectedArtistFile({}));
  EXPECT_TRUE(TerminalGivenBack(app));
}

}  // namespace
}  // namespace hardening
