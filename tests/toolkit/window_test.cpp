/*
 * Checks the text-mode window code by comparing screen cells, attributes and window fields with
 * expected values. A test builds a window with Init, usually makes it active with Open, then calls
 * a write, clear or cursor method and reads the result back through the fixture's screen helpers.
 * Coordinates come in two kinds: window-relative ones, where 0 is the frame and 1 the first
 * interior cell, and 1-based screen ones. Tests that must prove a cell was left alone either start
 * from a blank screen or fill it with a pattern first, so that a stray write shows.
 */
#include "toolkit/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

#include "support/test_case.h"
#include "toolkit_fixture.h"

namespace toolkit {
namespace {

using WindowTest = ToolkitTest;

// An empty title, no shadow, opened without drawing: the screen stays blank,
// so every cell a write puts there shows against spaces in 07h.
WindowPtr OpenBlank(int x1, int y1, int x2, int y2) {
  WindowPtr w = Init(static_cast<std::uint8_t>(x1), static_cast<std::uint8_t>(y1),
                     static_cast<std::uint8_t>(x2), static_cast<std::uint8_t>(y2), "", DarkScheme,
                     SingleFrame, 0, false);
  // Init alone leaves the window hidden, and writes to it do nothing until Open has run, so the
  // helper must open it even though nothing is to be drawn.
  w->Open(false, 0, 0);
  return w;
}

TEST(ColourSchemes, HoldTheThirteenBytesOfEachScheme) {
  // The bytes are spelled out again here instead of being taken from the constants, so a changed
  // value or a swapped pair in either scheme fails the comparison.
  const ColourScheme panel = {0x7F, 0x70, 0x70, 0x0B, 0x08, 0x7F, 0x78,
                              0x7F, 0x78, 0x7F, 0x78, 0x7F, 0x78};
  const ColourScheme dark = {0x0F, 0x70, 0x03, 0x0B, 0x08, 0x08, 0x0F,
                             0x08, 0x0F, 0x08, 0x7F, 0x78, 0x0F};
  EXPECT_EQ(PanelScheme, panel);
  EXPECT_EQ(DarkScheme, dark);
}

TEST(FrameSets, HoldTheFiveSetsInTheirOrder) {
  const std::array<FrameSet, 5> expected = {{
      {196, 196, 179, 179, 218, 191, 192, 217},
      {205, 205, 186, 186, 201, 187, 200, 188},
      {205, 205, 179, 179, 213, 184, 212, 190},
      {205, 196, 179, 179, 213, 184, 192, 217},
      {223, 220, 219, 219, 219, 220, 223, 219},
  }};
  EXPECT_EQ(FrameSets, expected);
  // Comparing addresses, not values, requires each name to refer to the array element itself; an
  // equal copy would fail. Reordering FrameSets therefore breaks these lines as well as the table
  // above.
  EXPECT_EQ(&SingleFrame, &FrameSets[0]);
  EXPECT_EQ(&DoubleFrame, &FrameSets[1]);
  EXPECT_EQ(&DoubleSingleFrame, &FrameSets[2]);
  EXPECT_EQ(&DoubleTopFrame, &FrameSets[3]);
  EXPECT_EQ(&BlockFrame, &FrameSets[4]);
}

TEST_F(WindowTest, InitSwapsCornersAndSetsInnerSizes) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // Every order of the same corners gives the one window 5,4 - 10,20.
  for (Case c : {Case{10, 20, 5, 4}, Case{5, 4, 10, 20}, Case{10, 4, 5, 20}, Case{5, 20, 10, 4}}) {
    // The x and y pairs are swapped independently: 10,4 - 5,20 has only its columns reversed, and
    // 5,20 - 10,4 only its rows.
    WindowPtr w = Init(static_cast<std::uint8_t>(c.x1), static_cast<std::uint8_t>(c.y1),
                       static_cast<std::uint8_t>(c.x2), static_cast<std::uint8_t>(c.y2), "T",
                       PanelScheme, DoubleFrame, 2, true);
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2);
    EXPECT_EQ(w->X1, 5);
    EXPECT_EQ(w->Y1, 4);
    EXPECT_EQ(w->X2, 10);
    EXPECT_EQ(w->Y2, 20);
    // The inner sizes leave out both frame lines: 10 - 5 - 1 = 4 columns and 20 - 4 - 1 = 15 rows.
    // They are right only if computed after the corners are put in order.
    EXPECT_EQ(w->InnerWidth, 4);
    EXPECT_EQ(w->InnerHeight, 15);
    EXPECT_TRUE(w->Hidden);
    EXPECT_FALSE(w->BackgroundSaved);
    EXPECT_EQ(w->Title, PString("T"));
    EXPECT_EQ(w->Colours, PanelScheme);
    EXPECT_EQ(w->Frame, DoubleFrame);
    EXPECT_EQ(w->Shadow, 2);
    EXPECT_TRUE(w->SaveBackground);
  }
}

TEST_F(WindowTest, InitDrawsNothing) {
  // On a blank screen a stray write of spaces could go unnoticed; over the pattern it changes
  // cells.
  FillWithPattern();
  const Video before = Screen();
  WindowPtr w = Init(2, 2, 40, 10, "Title", PanelScheme, BlockFrame, 1, true);
  EXPECT_EQ(Screen(), before);
}

TEST_F(WindowTest, InitKeepsTheFirstEightyCharactersOfTheTitle) {
  // Letters(100) is cut to its first 80 characters, while a title of exactly 80 is kept whole,
  // which pins the limit from both sides.
  const std::string hundred = Letters(100);
  WindowPtr longTitle = Init(1, 1, 80, 10, PString(hundred), DarkScheme, SingleFrame, 0, false);
  EXPECT_EQ(longTitle->Title, PString(hundred.substr(0, 80)));
  const std::string eighty = Letters(80);
  WindowPtr exact = Init(1, 1, 80, 10, PString(eighty), DarkScheme, SingleFrame, 0, false);
  EXPECT_EQ(exact->Title, PString(eighty));
}

TEST_F(WindowTest, NothingActsBeforeTheFirstOpen) {
  FillWithPattern();
  // The cursor is parked away from where CursorTo(3, 3) would put it, which for this window is
  // column 13, row 8, so a move made before Open would be seen.
  console.PlaceCursor(1, 25);
  const Video before = Screen();
  WindowPtr w = Init(10, 5, 30, 15, "", DarkScheme, SingleFrame, 0, false);
  w->Clear();
  w->WriteAt(1, 1, 0x1F, "written");
  w->WriteCentred(2, 0x1F, "centred");
  w->CursorTo(3, 3);
  EXPECT_EQ(Screen(), before);
  EXPECT_EQ(console.machine().cursor.column, 1);
  EXPECT_EQ(console.machine().cursor.row, 25);
}

// Window rows 5-10: relative rows 1-4 are its interior.
TEST_F(WindowTest, WriteAtWritesOnlyInteriorRows) {
  // The window's row; the screen row written (0: nothing written anywhere).
  const support::TestCase<std::uint8_t, int> cases[] = {{0, 0}, {1, 6},   {4, 9},  {5, 0},
                                                        {6, 0}, {200, 0}, {251, 0}};
  // Row 5 is the bottom frame and row 6 lies below the window. Row 251 guards against 8-bit
  // wrapping, since 5 + 251 = 256 becomes 0 and could slip past a check made only on the sum.
  support::ForEachCase(cases, [&](std::uint8_t y, int screenRow) {
    // Setting the mode blanks the screen again, so text written by an earlier case can't be
    // mistaken for output of this one.
    console.SetTextMode(3);
    WindowPtr w = OpenBlank(13, 5, 78, 10);
    w->WriteAt(1, y, 0x1E, "row");
    for (int row = 1; row <= 25; ++row) {
      // Window column 1 is screen column 14, so 13 spaces, the three letters and 64 more spaces
      // make up the 80 columns.
      const std::string expected = row == screenRow
                                       ? std::string(13, ' ') + "row" + std::string(64, ' ')
                                       : std::string(80, ' ');
      EXPECT_EQ(RowChars(row), expected) << "screen row " << row;
    }
    if (screenRow != 0) {
      EXPECT_EQ(AttrAt(14, screenRow), 0x1E);
    }
  });
}

// Window columns 13-78: the interior is 14-77.
TEST_F(WindowTest, WriteAtDropsEveryCharacterOutsideTheInteriorColumns) {
  // The window's column and the text; screen row 6 then.
  const std::string blank(80, ' ');
  const support::TestCase<std::pair<std::uint8_t, std::string>, std::string> cases[] = {
      {{0, "abc"},
       std::string(13, ' ') + "bc" + std::string(65, ' '),
       "column 0 is the left frame: the first character goes, the rest start at 14"},
      {{62, "abcdefgh"},
       std::string(74, ' ') + "abc" + std::string(3, ' '),
       "a text running past the right edge keeps columns up to 77"},
      {{65, "abc"}, blank, "starting on the right frame or beyond: nothing"},
      {{250, Letters(40)},
       blank,
       "13 + 250 would wrap to column 7 in 8 bits and bring the tail in"},
      {{5, ""}, blank},
  };
  // Only screen row 6 is compared, as window row 1 is 5 + 1. Clipping works per character: at
  // column 62 the text starts at 75, so three of its eight letters fit before the frame at 78.
  support::ExpectAllMatch(cases, [&](const std::pair<std::uint8_t, std::string>& in) {
    console.SetTextMode(3);
    WindowPtr w = OpenBlank(13, 5, 78, 10);
    w->WriteAt(in.first, 1, 0x1E, PString(in.second));
    return RowChars(6);
  });
}

TEST_F(WindowTest, WriteAtLeavesCellsBeyondTheTextAlone) {
  FillWithPattern();
  WindowPtr w = OpenBlank(13, 5, 78, 10);
  const std::uint8_t right = CharAt(20, 6);
  const std::uint8_t rightAttr = AttrAt(20, 6);
  w->WriteAt(2, 1, 0x4E, "xyz");
  EXPECT_EQ(CharAt(15, 6), 'x');
  EXPECT_EQ(CharAt(17, 6), 'z');
  EXPECT_EQ(AttrAt(16, 6), 0x4E);
  EXPECT_EQ(CharAt(20, 6), right);
  EXPECT_EQ(AttrAt(20, 6), rightAttr);
  // The pattern's letter depends on column plus row: at 14,6 it is 'a' + 20, or 'u'. Column 14 is
  // inside the window but before the text, which starts at 13 + 2 = 15.
  EXPECT_EQ(CharAt(14, 6), 'a' + (14 + 6) % 26) << "the cell before the text";
}

TEST_F(WindowTest, WriteCentredPlacesTextsByTheirLength) {
  // The window's X1 and X2 and the text's length; the first and last
  // columns written (last < first: nothing written) and the index of the
  // first character on screen.
  using Text = std::tuple<int, int, int>;
  using Written = std::tuple<int, int, int>;
  // The expected start is X1 + (X2 - X1) / 2 - (L - 1) / 2 in whole division. For 13, 78 and
  // length 47 that is 13 + 32 - 23 = 22. Length 65 gives 13, the left frame, so the first letter
  // is clipped and the second appears at 14. A text longer than X2 - X1 is dropped whole, not
  // clipped.
  const support::TestCase<Text, Written> cases[] = {
      {{13, 78, 62}, {15, 76, 0}},
      {{13, 78, 64}, {14, 77, 0}},
      {{13, 78, 47}, {22, 68, 0}},
      {{13, 78, 41}, {25, 65, 0}},
      // L = X2 - X1, odd: the first character falls on the left frame.
      {{13, 78, 65}, {14, 77, 1}},
      // L = X2 - X1 + 1: nothing.
      {{13, 78, 66}, {1, 0, 0}},
      // L = X2 - X1, even: the last character falls on the right frame.
      {{10, 20, 10}, {11, 19, 0}},
      {{10, 20, 11}, {1, 0, 0}},
      {{10, 20, 1}, {15, 15, 0}},
  };
  support::ForEachCase(cases, [&](const Text& in, const Written& written) {
    const auto [x1, x2, length] = in;
    const auto [firstColumn, lastColumn, firstShown] = written;
    console.SetTextMode(3);
    WindowPtr w = OpenBlank(x1, 5, x2, 10);
    const std::string text = Letters(length);
    w->WriteCentred(2, 0x2F, PString(text));
    std::string expected(80, ' ');
    // For the pair 1, 0 the loop doesn't run and the expected row stays blank. firstShown skips
    // letters lost on the left frame: with 1, column 14 must show text[1].
    for (int column = firstColumn; column <= lastColumn; ++column) {
      expected[column - 1] = text[firstShown + column - firstColumn];
    }
    EXPECT_EQ(RowChars(7), expected);
    if (lastColumn >= firstColumn) {
      EXPECT_EQ(AttrAt(firstColumn, 7), 0x2F);
    }
  });
}

TEST_F(WindowTest, WriteCentredKeepsToInteriorRows) {
  // Relative rows 0 and 5 are the frame rows, screen rows 5 and 10. Both texts would fit the
  // width, so only the row check can keep them off the screen.
  WindowPtr w = OpenBlank(13, 5, 78, 10);
  w->WriteCentred(0, 0x2F, "top");
  w->WriteCentred(5, 0x2F, "bottom");
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(RowChars(row), std::string(80, ' ')) << row;
}

TEST_F(WindowTest, ClearFillsOnlyTheInterior) {
  FillWithPattern();
  WindowPtr w = Init(10, 5, 14, 8, "Ti", PanelScheme, SingleFrame, 1, false);
  w->Open(false, 0, 0);
  // The title and the shadow are on the screen now; Clear leaves them.
  const Video before = Screen();
  w->Clear();
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // Each cell takes two bytes in the screen copy, the character at the offset and its
      // attribute right after it.
      const int offset = screen::CellOffset(column, row);
      const bool interior = column >= 11 && column <= 13 && row >= 6 && row <= 7;
      EXPECT_EQ(CharAt(column, row), interior ? ' ' : before[offset]) << column << "," << row;
      EXPECT_EQ(AttrAt(column, row), interior ? 0x7F : before[offset + 1]) << column << "," << row;
    }
  }
}

TEST_F(WindowTest, ClearWithoutInteriorWritesNothing) {
  struct Case {
    int x1, y1, x2, y2;
  };
  // The first window has 11 - 10 - 1 = 0 inner columns, the second 6 - 5 - 1 = 0 inner rows. A
  // fill that took zero for a count of at least one, or wrapped below it, would damage the
  // pattern.
  for (Case c : {Case{10, 5, 11, 9}, Case{10, 5, 20, 6}}) {
    FillWithPattern();
    const Video before = Screen();
    WindowPtr w = Init(static_cast<std::uint8_t>(c.x1), static_cast<std::uint8_t>(c.y1),
                       static_cast<std::uint8_t>(c.x2), static_cast<std::uint8_t>(c.y2), "",
                       PanelScheme, SingleFrame, 0, false);
    w->Open(false, 0, 0);
    w->Clear();
    // The copy predates Init, so this covers Init, Open and Clear together. It holds for Open
    // because the title is empty and the shadow is 0.
    EXPECT_EQ(Screen(), before) << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  }
}

TEST_F(WindowTest, CursorToCountsFromTheFrameCornerWithoutClipping) {
  WindowPtr w = OpenBlank(10, 5, 20, 8);
  // The window's column and row; the screen's.
  using Place = std::pair<int, int>;
  // The screen position is plain addition to X1 and Y1: 30,12 gives 40,17, well outside a window
  // ending at 20,8. Unlike WriteAt, CursorTo accepts the frame and anything beyond it.
  const support::TestCase<Place, Place> cases[] = {
      {{1, 1}, {11, 6}}, {{0, 0}, {10, 5}}, {{30, 12}, {40, 17}}};
  support::ExpectAllMatch(cases, [&](Place window) {
    w->CursorTo(static_cast<std::uint8_t>(window.first), static_cast<std::uint8_t>(window.second));
    return Place{console.machine().cursor.column, console.machine().cursor.row};
  });
}

TEST_F(WindowTest, DoneWithoutSavedBackgroundLeavesTheWindowOnScreen) {
  WindowPtr w = Init(10, 5, 20, 8, "", DarkScheme, SingleFrame, 0, false);
  w->Open(true, 0, 0);
  const Video drawn = Screen();
  Done(w);
  // Done also clears the caller's pointer, so the window can't be used through w afterwards.
  EXPECT_EQ(w, nullptr);
  EXPECT_EQ(Screen(), drawn);
  // Makes sure Open really drew the frame; without it the comparison above would also pass on an
  // empty screen.
  EXPECT_EQ(CharAt(10, 5), 218);
}

}  // namespace
}  // namespace toolkit
