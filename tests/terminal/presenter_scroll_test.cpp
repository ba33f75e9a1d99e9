// A block of rows moved by one row is scrolled on the terminal, and only
// the row that comes in is sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "screen/machine.h"
#include "codepage/cp437_glyphs.h"
#include "terminal/presenter.h"
#include "support/terminal_caps.h"
#include "support/vterm_screen_check.h"
#include "support/vterm_screen.h"

namespace terminal {
namespace {

using support::TerminalShows;
using support::VtermScreen;

const TerminalCaps kCaps = support::UnbracketedCaps(ColourMode::Palette256);

// Row r is full of its own glyph (box and block pieces 0xB0 + r), so the
// bytes show which rows were sent.
std::uint8_t RowGlyph(int row) {
  return static_cast<std::uint8_t>(0xB0 + row);
}

screen::Snapshot RowsScreen() {
  screen::Snapshot image;
  image.dac = screen::StandardVgaPalette();
  image.cursor = {1, 1, screen::kHiddenCursorShape};
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      image.video[screen::CellOffset(c, r)] = RowGlyph(r);
      image.video[screen::CellOffset(c, r) + 1] = static_cast<std::uint8_t>(r % 2 ? 0x03 : 0x0F);
    }
  }
  return image;
}

std::uint8_t* Row(screen::Snapshot& image, int row) {
  return image.video.data() + screen::CellOffset(1, row);
}

void NewRow(screen::Snapshot& image, int row, std::uint8_t glyph, std::uint8_t attr) {
  for (int c = 1; c <= 80; ++c) {
    image.video[screen::CellOffset(c, row)] = glyph;
    image.video[screen::CellOffset(c, row) + 1] = attr;
  }
}

bool Sends(const std::string& bytes, std::uint8_t glyph) {
  return bytes.find(codepage::Cp437Utf8(glyph)) != std::string::npos;
}

struct ScrollCase {
  const char* what;
  int top, bottom;
  bool up;
  std::string margins;   // the scroll margins set
  std::string lineMove;  // the absolute move and the line deleted or inserted
};

TEST(PresenterScroll, MovedBlock_IsScrolledAndOnlyTheNewRowSent) {
  const ScrollCase cases[] = {
      {"the title rising: rows 2-14 up", 1, 14, true, "\x1b[1;14r", "\x1b[H\x1b[M"},
      {"a form dropping: rows 1-13 down", 1, 14, false, "\x1b[1;14r", "\x1b[H\x1b[L"},
      {"a block in the middle, up", 6, 20, true, "\x1b[6;20r", "\x1b[6H\x1b[M"},
      {"to the last row, down", 3, 25, false, "\x1b[3;25r", "\x1b[3H\x1b[L"},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.what);
    screen::Snapshot image = RowsScreen();
    support::VtermScreen vt(80, 25, true);
    Presenter presenter(kCaps);
    vt.Feed(presenter.Frame(image));
    int incoming = c.up ? c.bottom : c.top;
    if (c.up) {
      std::copy(Row(image, c.top + 1), Row(image, c.bottom + 1), Row(image, c.top));
    } else {
      std::copy_backward(Row(image, c.top), Row(image, c.bottom), Row(image, c.bottom + 1));
    }
    NewRow(image, incoming, 0xDB, 0x1E);
    std::string bytes = presenter.Frame(image);
    EXPECT_NE(bytes.find(c.margins + c.lineMove + "\x1b[r"), std::string::npos) << bytes;
    EXPECT_TRUE(Sends(bytes, 0xDB));
    for (int r = 1; r <= 25; ++r) EXPECT_FALSE(Sends(bytes, RowGlyph(r))) << "row " << r;
    vt.Feed(bytes);
    EXPECT_TRUE(TerminalShows(vt, image, kCaps));
  }
}

TEST(PresenterScroll, SmallMove_IsCheaperAsAPlainDifference) {
  screen::Snapshot image;
  image.dac = screen::StandardVgaPalette();
  image.cursor = {1, 1, screen::kHiddenCursorShape};
  for (int i = 0; i < screen::kVideoBytes; i += 2) {
    image.video[i] = ' ';
    image.video[i + 1] = 0x07;
  }
  image.video[screen::CellOffset(1, 2)] = 'x';
  support::VtermScreen vt(80, 25, true);
  Presenter presenter(kCaps);
  vt.Feed(presenter.Frame(image));
  // Rows 1-2 moved up by one: a scroll would redraw all of row 2.
  image.video[screen::CellOffset(1, 1)] = 'x';
  image.video[screen::CellOffset(1, 2)] = ' ';
  std::string bytes = presenter.Frame(image);
  EXPECT_EQ(bytes, "\x1b[Hx\x1b[2H ");
  vt.Feed(bytes);
  EXPECT_TRUE(TerminalShows(vt, image, kCaps));
}

TEST(PresenterScroll, InAWiderTerminal_TheMarginBesideTheScreenStaysBlank) {
  screen::Snapshot image = RowsScreen();
  support::VtermScreen vt(120, 40, true);
  Presenter presenter(kCaps);
  vt.Feed(presenter.Frame(image));
  for (bool up : {true, false}) {
    for (int step = 0; step < 14; ++step) {
      if (up) {
        std::copy(Row(image, 2), Row(image, 15), Row(image, 1));
      } else {
        std::copy_backward(Row(image, 1), Row(image, 14), Row(image, 15));
      }
      // Rows on light grey, like the form pictures' frame.
      NewRow(image, up ? 14 : 1, static_cast<std::uint8_t>('A' + step), 0x7F);
      vt.Feed(presenter.Frame(image));
      ASSERT_TRUE(TerminalShows(vt, image, kCaps)) << "step " << step;
    }
  }
  // The lines the terminal inserted reach beyond the screen: there they
  // keep the colour the margin was cleared in, black.
  for (int row = 1; row <= 14; ++row) {
    VTermColor bg = vt.Cell(100, row).bg;
    ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&bg)) << "row " << row;
    EXPECT_EQ(bg.indexed.idx, 16) << "row " << row;
  }
}

}  // namespace
}  // namespace terminal
