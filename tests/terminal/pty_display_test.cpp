// What the terminal shows while the console runs and after it ends, through
// a real terminal emulator fed with everything the program wrote.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pty_session.h"
#include "support/vterm_screen.h"

namespace terminal::testing {
namespace {

// Row `row` of a terminal emulator fed with `bytes`: its first `length`
// cells, as ASCII.
std::string RowText(int columns, int rows, std::string_view bytes, int row, int length = 8) {
  support::VtermScreen t(columns, rows, true);
  t.Feed(bytes);
  std::string s;
  for (int c = 1; c <= length; ++c) s += static_cast<char>(t.Glyph(c, row));
  return s;
}

TEST(PtyDisplayTest, ClosingScreenStaysWithTheCursorWhereTheProgramPutIt) {
  PtySession s("exit");
  ASSERT_TRUE(s.AwaitReport("READY"));
  s.Type("q");
  ASSERT_TRUE(s.AwaitEnd());
  support::VtermScreen t(80, 25, true);
  t.Feed(s.Output());
  EXPECT_EQ(RowText(80, 25, s.Output(), 1), "goodbye ");
  EXPECT_EQ(t.cursorRow(), 4);  // where the shell prompt comes
  EXPECT_EQ(t.cursorColumn(), 1);
  EXPECT_TRUE(t.cursorVisible());
}

// Without colours the emulated PC has a monochrome display adapter, and the
// terminal shows the attributes as that adapter does: white on blue as bold
// in the terminal's own colours.
TEST(PtyDisplayTest, WithoutColoursThePcHasAMonochromeAdapter) {
  struct Case {
    std::vector<std::string> environment;
    int equipment;
    bool monochrome;
  };
  const Case cases[] = {
      {{}, 0x20, false},
      {{"NO_COLOR=1"}, 0x30, true},
      {{"NO_COLOR="}, 0x20, false},
      {{"TERM=vt100"}, 0x30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment.empty() ? "xterm-256color" : c.environment[0]);
    PtySession s("exit", 80, 25, c.environment);
    auto equipment = s.AwaitReport("EQUIPMENT ");
    ASSERT_TRUE(equipment);
    EXPECT_EQ(*equipment, "EQUIPMENT " + std::to_string(c.equipment));
    ASSERT_TRUE(s.AwaitReport("READY"));
    ASSERT_TRUE(s.AwaitCondition([&] { return RowText(80, 25, s.Output(), 1) == "running "; }));
    support::VtermScreen t(80, 25, true);
    t.Feed(s.Output());
    VTermScreenCell cell = t.Cell(1, 1);
    EXPECT_EQ(VTERM_COLOR_IS_DEFAULT_FG(&cell.fg), c.monochrome);
    EXPECT_EQ(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg), c.monochrome);
    EXPECT_EQ(bool(cell.attrs.bold), c.monochrome);
    s.Type("q");
    EXPECT_TRUE(s.AwaitEnd());
  }
}

TEST(PtyDisplayTest, ScreenShowsBeforeTheProgramWaits) {
  PtySession s("wait", 120, 40);
  ASSERT_TRUE(s.AwaitReport("READY"));
  EXPECT_TRUE(s.AwaitCondition([&] { return RowText(120, 40, s.Output(), 1) == "running "; }));
  s.Signal(SIGTERM);
  EXPECT_TRUE(s.AwaitEnd());
}

TEST(PtyDisplayTest, ContinuedProgramDrawsEverythingAgain) {
  PtySession s("wait");
  ASSERT_TRUE(s.AwaitReport("READY"));
  s.Signal(SIGTSTP);
  ASSERT_TRUE(s.AwaitCondition([&] { return (s.Mode().c_lflag & ICANON) != 0; }));
  const std::size_t before = s.Output().size();
  s.Signal(SIGCONT);
  // A terminal that lost the screen meanwhile shows it whole again.
  EXPECT_TRUE(s.AwaitCondition([&] {
    return RowText(80, 25, std::string_view(s.Output()).substr(before), 1) == "running ";
  }));
  s.Signal(SIGTERM);
  EXPECT_TRUE(s.AwaitEnd());
}

TEST(PtyDisplayTest, ResizeDrawsEverythingAgain) {
  PtySession s("wait");
  ASSERT_TRUE(s.AwaitReport("READY"));
  std::size_t before = s.Output().size();
  s.Resize(100, 30);
  ASSERT_TRUE(s.AwaitCondition([&] {
    return RowText(100, 30, std::string_view(s.Output()).substr(before), 1) == "running ";
  })) << "no full redraw after growing";

  before = s.Output().size();
  s.Resize(60, 20);
  ASSERT_TRUE(s.AwaitCondition([&] { return s.Output().size() > before; }))
      << "no notice in a terminal that is too small";
  EXPECT_NE(RowText(60, 20, std::string_view(s.Output()).substr(before), 1), "running ")
      << "the screen drawn into a terminal too small";

  before = s.Output().size();
  s.Resize(80, 25);
  EXPECT_TRUE(s.AwaitCondition([&] {
    return RowText(80, 25, std::string_view(s.Output()).substr(before), 1) == "running ";
  })) << "no full redraw once large enough again";
  s.Signal(SIGTERM);
  EXPECT_TRUE(s.AwaitEnd());
}

}  // namespace
}  // namespace terminal::testing
