// A block of rows moved by one row is scrolled on the terminal, and only
// the row that comes in is sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bytestream/presenter.h"
#include "codepage/cp437_glyphs.h"
#include "screen/machine.h"
#include "support/snapshot_builder.h"
#include "support/terminal_caps.h"
#include "support/test_case.h"
#include "support/vterm_screen.h"
#include "support/vterm_screen_check.h"

namespace bytestream {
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

void NewRow(screen::Snapshot& image, int row, std::uint8_t glyph, std::uint8_t attr) {
  for (int c = 1; c <= 80; ++c) {
    image.video[screen::CellOffset(c, row)] = glyph;
    image.video[screen::CellOffset(c, row) + 1] = attr;
  }
}

bool Sends(const std::string& bytes, std::uint8_t glyph) {
  return bytes.find(codepage::Cp437Utf8(glyph)) != std::string::npos;
}

// Rows top..bottom moved by one.
struct Move {
  int top, bottom;
  bool up;
};
// The scroll margins set, then the absolute move and the line deleted or
// inserted.
using Scroll = std::pair<std::string, std::string>;

TEST(PresenterScroll, MovedBlock_IsScrolledAndOnlyTheNewRowSent) {
  const support::TestCase<Move, Scroll> cases[] = {
      {{1, 14, true}, {"\x1b[1;14r", "\x1b[H\x1b[M"}, "the title rising: rows 2-14 up"},
      {{1, 14, false}, {"\x1b[1;14r", "\x1b[H\x1b[L"}, "a form dropping: rows 1-13 down"},
      {{6, 20, true}, {"\x1b[6;20r", "\x1b[6H\x1b[M"}, "a block in the middle, up"},
      {{3, 25, false}, {"\x1b[3;25r", "\x1b[3H\x1b[L"}, "to the last row, down"},
  };
  support::ForEachCase(cases, [](const Move& move, const Scroll& scroll) {
    screen::Snapshot image = RowsScreen();
    support::VtermScreen vt(80, 25, true);
    Presenter presenter(kCaps);
    vt.Feed(presenter.Frame(image));
    NewRow(image, support::MoveRows(image, move.top, move.bottom, move.up), 0xDB, 0x1E);
    std::string bytes = presenter.Frame(image);
    EXPECT_NE(bytes.find(scroll.first + scroll.second + "\x1b[r"), std::string::npos) << bytes;
    EXPECT_TRUE(Sends(bytes, 0xDB));
    for (int r = 1; r <= 25; ++r) EXPECT_FALSE(Sends(bytes, RowGlyph(r))) << "row " << r;
    vt.Feed(bytes);
    EXPECT_TRUE(TerminalShows(vt, image, kCaps));
  });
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
      // Rows on light grey, like the form pictures' frame.
      const int incoming = support::MoveRows(image, 1, 14, up);
      NewRow(image, incoming, static_cast<std::uint8_t>('A' + step), 0x7F);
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
}  // namespace bytestream
