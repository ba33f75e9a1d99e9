// The notice shown in a terminal smaller than the PC screen.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bytestream/presenter.h"
#include "support/test_case.h"
#include "support/vterm_screen.h"

namespace bytestream {
namespace {

using support::VtermScreen;

// Each case feeds a notice into an emulated terminal of the given size and compares every row,
// read back glyph by glyph from column 1, with the text expected there. A second test needs no
// emulator: it draws a picture, asks for the notice, draws the same picture again and searches the
// new bytes for a full repaint.
std::string RowText(const support::VtermScreen& vt, int row) {
  std::string text;
  for (int c = 1; c <= vt.columns(); ++c) text += static_cast<char>(vt.Glyph(c, row));
  return text;
}

// The terminal's columns and rows; every row, as the user sees it.
using Size = std::pair<int, int>;
using Rows = std::vector<std::string>;

TEST(SizeNotice, IsCentredAndFitsTheTerminal) {
  const support::TestCase<Size, Rows> cases[] = {
      {{79, 24},
       [] {
         std::vector<std::string> rows(24, std::string(79, ' '));
         // The words take 76 of the 79 columns, so one spare column goes to the left and two to
         // the right; "typed" would need 82 and wraps. Two lines in 24 rows leave 11 blank rows
         // above, which makes this row 12.
         rows[11] =
             " vorlaine-appgen needs a terminal of at least 80x24; until it is larger, keys  ";
         rows[12] =
             "                               typed are ignored                               ";
         return rows;
       }()},
      {{30, 5},
       {"   vorlaine-appgen needs a    ", " terminal of at least 80x24;  ",
        "until it is larger, keys typed", "         are ignored          ",
        "                              "}},
      {{10, 2}, {"vorlaine-a", " needs a  "}},
  };
  support::ForEachCase(cases, [](const Size& size, const Rows& screen) {
    auto [columns, rows] = size;
    support::VtermScreen vt(columns, rows, true);
    vt.Feed("old text that the notice clears");
    Presenter presenter(TerminalCaps{});
    vt.Feed(presenter.SizeNotice(columns, rows));
    for (int r = 1; r <= rows; ++r) EXPECT_EQ(RowText(vt, r), screen[r - 1]) << "row " << r;
    EXPECT_FALSE(vt.cursorVisible());
  });
}

TEST(SizeNotice, NextFrame_DrawsTheWholeScreenAgain) {
  // Without back-colour erase, where every cell is drawn after the clear.
  Presenter presenter(TerminalCaps{.backColourErase = false});
  screen::Snapshot image;
  image.dac = screen::StandardVgaPalette();
  presenter.Frame(image);
  presenter.SizeNotice(40, 10);
  // The picture has not changed since the first frame, so a presenter that sent only differences
  // would send no clear here. The notice has to make it forget what it believed was on the
  // terminal.
  std::string bytes = presenter.Frame(image);
  EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(bytes.find("\x1b[25H"), std::string::npos);
}

}  // namespace
}  // namespace bytestream
