// On a terminal with back-colour erase, blanks are erased rather than
// drawn as spaces wherever that is cheaper; elsewhere they are drawn.

#include <gtest/gtest.h>

#include <string>

#include "bytestream/presenter.h"
#include "screen/machine.h"
#include "support/presented_terminal.h"
#include "support/snapshot_builder.h"
#include "support/test_case.h"
#include "support/vterm_screen.h"
#include "support/vterm_screen_check.h"

namespace bytestream {
namespace {

using support::FilledSnapshot;
using support::PresentedTerminal;
using support::PutRun;
using support::TerminalShows;
using support::VtermScreen;

// The runs of "x" here are drawn glyph by glyph: no REP.
TerminalCaps Caps(bool backColourErase) {
  // With synchronizedUpdate off, no mode 2026 brackets surround a frame, so the tests can compare
  // its bytes exactly.
  return {.colour = ColourMode::Ansi16,
          .synchronizedUpdate = false,
          .backColourErase = backColourErase,
          .repeat = false};
}

// Columns count from 1 and both ends belong to the run: 3 to 22 is 20 cells.
struct Blanks {
  bool backColourErase;
  int first, last;    // the run of row 3 that turns blank
  std::uint8_t attr;  // the blanks' attribute
};

// The shortest sequence wins: for 20 cells ECH takes 5 bytes against 20 spaces, but for 3 cells it
// would take 4 bytes against 3.
TEST(PresenterErase, RunsOfBlanks_TakeTheCheapestOfSpacesEchAndEl) {
  const support::TestCase<Blanks, std::string> cases[] = {
      {{true, 3, 80, 0x07}, "\x1b[3;3H\x1b[K", "blanks to the line's end: EL"},
      {{true, 3, 22, 0x07}, "\x1b[3;3H\x1b[20X", "blanks inside the row: ECH"},
      {{true, 3, 5, 0x07}, "\x1b[3;3H   ", "a short run stays spaces"},
      // EL would also fill a wider terminal's margin in blue.
      {{true, 3, 80, 0x17},
       "\x1b[3;3H\x1b[44m\x1b[78X",
       "to the line's end in another colour: ECH"},
      {{false, 3, 80, 0x07},
       "\x1b[3;3H" + std::string(78, ' '),
       "without back-colour erase: spaces"},
  };
  // The terminal starts from the image before the run turns blank, so the next frame holds the
  // difference alone.
  support::ForEachCase(cases, [](const Blanks& blanks, const std::string& expected) {
    screen::Snapshot image = FilledSnapshot('x', 0x07);
    PresentedTerminal terminal(Caps(blanks.backColourErase), image);
    PutRun(image, 3, blanks.first, blanks.last, ' ', blanks.attr);
    EXPECT_EQ(terminal.Frame(image), expected);
    EXPECT_TRUE(terminal.Shows(image));
  });
}

// ECH leaves the cursor where it was, here column 3, so the 'y' in column 23 needs a move of its
// own. Twenty drawn spaces would have carried the cursor there.
TEST(PresenterErase, ErasedRunFollowedByText_MovesOnFromWhereTheEraseBegan) {
  screen::Snapshot image = FilledSnapshot('x', 0x07);
  PresentedTerminal terminal(Caps(true), image);
  PutRun(image, 3, 3, 22, ' ', 0x07);
  PutRun(image, 3, 23, 23, 'y', 0x07);
  EXPECT_EQ(terminal.Frame(image), "\x1b[3;3H\x1b[20X\x1b[23Gy");
  EXPECT_TRUE(terminal.Shows(image));
}

// ED fills with the current background where back-colour erase works, so black must be set before
// the clear. The foreground does not matter to blanks and is not sent.
TEST(PresenterErase, WholeScreenTurningBlank_IsOneClear) {
  for (bool bce : {true, false}) {
    SCOPED_TRACE(bce ? "back-colour erase" : "no back-colour erase");
    TerminalCaps caps = Caps(bce);
    Presenter presenter(caps);
    screen::Snapshot image = FilledSnapshot('x', 0x1E);
    // Odd rows are white on red and even rows yellow on blue, so no cell starts out with the black
    // background it must end with.
    for (int row = 1; row <= 25; row += 2) PutRun(image, row, 1, 80, 'z', 0x4F);
    support::VtermScreen vt(120, 40, true);
    vt.Feed(presenter.Frame(image));
    image = FilledSnapshot(' ', 0x07);
    std::string bytes = presenter.Frame(image);
    if (bce) {
      EXPECT_EQ(bytes, "\x1b[40m\x1b[2J");
    } else {
      // Without back-colour erase all 80 x 25 = 2000 cells have to be drawn, at one byte or more
      // each.
      EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos) << "an erase would leave the default";
      EXPECT_GE(bytes.size(), 2000u);
    }
    vt.Feed(bytes);
    EXPECT_TRUE(TerminalShows(vt, image, caps));
  }
}

TEST(PresenterErase, FirstPaint_DrawsNoBlankTheClearAlreadyMade) {
  for (bool bce : {true, false}) {
    SCOPED_TRACE(bce ? "back-colour erase" : "no back-colour erase");
    TerminalCaps caps = Caps(bce);
    Presenter presenter(caps);
    screen::Snapshot image = FilledSnapshot(' ', 0x07);
    PutRun(image, 12, 30, 35, 'h', 0x0F);
    std::string bytes = presenter.Frame(image);
    // The order matters: the colours come before the clear that fills with them, and the scroll
    // margins are reset in between.
    const std::string clear = "\x1b[0;37;40m\x1b[r\x1b[2J";
    if (bce) {
      EXPECT_EQ(bytes, clear + "\x1b[12;30H\x1b[97mhhhhhh\x1b[?25l");
    } else {
      EXPECT_EQ(bytes.substr(0, clear.size()), clear);
      EXPECT_GE(bytes.size(), 2000u) << "every cell drawn";
    }
    support::VtermScreen vt(80, 25, true);
    // The terminal starts with a red pen and leftover text, so the frame cannot rely on a clean
    // screen or on default colours.
    vt.Feed("\x1b[41mwhat the shell left\x1b[5;5Hmore");
    vt.Feed(bytes);
    EXPECT_TRUE(TerminalShows(vt, image, caps));
  }
}

}  // namespace
}  // namespace bytestream
