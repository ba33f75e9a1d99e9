/*
 * Opens windows on a headless 80x25 screen and compares the cells they leave, characters and
 * attributes, with a picture or with the screen from before. A test fills the screen with a
 * pattern or starts from a blank one, builds a window with Init, draws it with Open and looks at
 * the cells, in several tests at the whole screen, so that a cell wrongly touched shows as a
 * difference. Where the window saves its background, Done has to bring the first screen back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/test_case.h"
#include "toolkit/window.h"
#include "toolkit_fixture.h"

namespace toolkit {
namespace {

using WindowOpenTest = ToolkitTest;

// A drawn window as rows of characters and rows of attributes, from its
// top-left corner.
struct Picture {
  // Both fields are indexed [row - 3][column - 5] and have to cover the whole 5 by 4 window the
  // test opens; the characters are the screen's single-byte codes.
  std::vector<std::string> chars;
  std::vector<std::vector<std::uint8_t>> attrs;
};

TEST_F(WindowOpenTest, DrawsFrameCornersAndInteriorInTheSchemeColours) {
  using Look = std::pair<const ColourScheme*, const FrameSet*>;
  // In each picture the top and left edges share one colour and the right and bottom edges
  // another. The dark scheme gives the two corners where they meet attributes of their own, 0x7F
  // and 0x78.
  const support::TestCase<Look, Picture> cases[] = {
      {{&DarkScheme, &SingleFrame},
       {{"\xDA\xC4\xC4\xC4\xBF", "\xB3   \xB3", "\xB3   \xB3", "\xC0\xC4\xC4\xC4\xD9"},
        {{0x08, 0x08, 0x08, 0x08, 0x7F},
         {0x08, 0x0F, 0x0F, 0x0F, 0x0F},
         {0x08, 0x0F, 0x0F, 0x0F, 0x0F},
         {0x78, 0x0F, 0x0F, 0x0F, 0x0F}}},
       "single frame, dark scheme"},
      {{&PanelScheme, &BlockFrame},
       {{"\xDB\xDF\xDF\xDF\xDC", "\xDB   \xDB", "\xDB   \xDB", "\xDF\xDC\xDC\xDC\xDB"},
        {{0x7F, 0x7F, 0x7F, 0x7F, 0x78},
         {0x7F, 0x7F, 0x7F, 0x7F, 0x78},
         {0x7F, 0x7F, 0x7F, 0x7F, 0x78},
         {0x7F, 0x78, 0x78, 0x78, 0x78}}},
       "block frame, panel scheme"},
      {{&DarkScheme, &DoubleTopFrame},
       {{"\xD5\xCD\xCD\xCD\xB8", "\xB3   \xB3", "\xB3   \xB3", "\xC0\xC4\xC4\xC4\xD9"},
        {{0x08, 0x08, 0x08, 0x08, 0x7F},
         {0x08, 0x0F, 0x0F, 0x0F, 0x0F},
         {0x08, 0x0F, 0x0F, 0x0F, 0x0F},
         {0x78, 0x0F, 0x0F, 0x0F, 0x0F}}},
       "double top frame, dark scheme"},
  };
  support::ForEachCase(cases, [&](const Look& look, const Picture& picture) {
    FillWithPattern();
    const Video before = Screen();
    WindowPtr w = Init(5, 3, 9, 6, "", *look.first, *look.second, 0, false);
    w->Open(true, 0, 0);
    EXPECT_FALSE(w->Hidden);
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const bool inside = column >= 5 && column <= 9 && row >= 3 && row <= 6;
        const int offset = screen::CellOffset(column, row);
        const std::uint8_t ch =
            inside ? static_cast<std::uint8_t>(picture.chars[row - 3][column - 5]) : before[offset];
        const std::uint8_t attr = inside ? picture.attrs[row - 3][column - 5] : before[offset + 1];
        EXPECT_EQ(CharAt(column, row), ch) << column << "," << row;
        EXPECT_EQ(AttrAt(column, row), attr) << column << "," << row;
      }
    }
  });
}

TEST_F(WindowOpenTest, TitleIsCentredInTheTopEdge) {
  // The title; its first column. X1 = 3, X2 = 78: w = 75.
  const support::TestCase<std::string, int> cases[] = {
      {"ABCDE", 38}, {"ABCD", 39}, {"A", 40}, {Letters(74), 4}};
  // The columns agree with X1 + w/2 - length/2 in whole numbers, plus 1 for an even length: ABCDE
  // gives 3 + 37 - 2 = 38 and ABCD gives 3 + 37 - 2 + 1 = 39.
  support::ForEachCase(cases, [&](const std::string& title, int firstColumn) {
    console.SetTextMode(3);
    WindowPtr w = Init(3, 2, 78, 10, PString(title), DarkScheme, SingleFrame, 0, false);
    w->Open(true, 0, 0);
    std::string expected = "  \xDA" + std::string(75 - 1, '\xC4') + "\xBF  ";
    expected.replace(firstColumn - 1, title.size(), title);
    EXPECT_EQ(RowChars(2), expected);
    const int last = firstColumn + static_cast<int>(title.size()) - 1;
    EXPECT_EQ(AttrAt(firstColumn, 2), 0x70);
    EXPECT_EQ(AttrAt(last, 2), 0x70);
    EXPECT_EQ(AttrAt(firstColumn - 1, 2), 0x08);
    // The 74 letters end at column 77, right before the corner, whose attribute is not 0x08.
    if (last < 77) {
      EXPECT_EQ(AttrAt(last + 1, 2), 0x08);
    }
    EXPECT_EQ(w->Title, PString(title)) << "a fitting title is kept whole";
  });
}

TEST_F(WindowOpenTest, EmptyTitleLeavesTheTopEdgeWhole) {
  WindowPtr w = Init(3, 2, 78, 10, "", DarkScheme, SingleFrame, 0, false);
  w->Open(true, 0, 0);
  EXPECT_EQ(RowChars(2), "  \xDA" + std::string(74, '\xC4') + "\xBF  ");
  EXPECT_EQ(AttrAt(40, 2), 0x08);
}

TEST_F(WindowOpenTest, OverlongTitleIsCutToTheInnerWidthForGood) {
  // X1 = 10, X2 = 20: InnerWidth 9.
  WindowPtr w = Init(10, 4, 20, 8, PString(Letters(30)), PanelScheme, DoubleFrame, 0, false);
  // Open shortens Title itself, not just what it draws: the nine letters kept fill columns 11 to
  // 19 between the corners.
  w->Open(true, 0, 0);
  EXPECT_EQ(w->Title, PString("ABCDEFGHI"));
  const std::string row =
      std::string(9, ' ') + "\xC9" + "ABCDEFGHI" + "\xBB" + std::string(60, ' ');
  EXPECT_EQ(RowChars(4), row);
  EXPECT_EQ(AttrAt(11, 4), 0x70);
  EXPECT_EQ(AttrAt(19, 4), 0x70);
  // A later Open finds the title fitting and shows it in the same place.
  console.SetTextMode(3);
  w->Open(true, 0, 0);
  EXPECT_EQ(w->Title, PString("ABCDEFGHI"));
  EXPECT_EQ(RowChars(4), row);
}

TEST_F(WindowOpenTest, ShadowCoversTheBandsBelowAndRightOfTheWindow) {
  // Window 5,3 - 9,6: the band under it is row 7, columns 7-11; the band
  // right of it is columns 10-11, rows 4-6.
  auto isShadow = [](int column, int row) {
    // The shadow is the window's rectangle moved two columns right and one row down, less the part
    // under the window.
    return (row == 7 && column >= 7 && column <= 11) ||
           (row >= 4 && row <= 6 && (column == 10 || column == 11));
  };
  // The shadow; whether it keeps the characters under it.
  const support::TestCase<std::uint8_t, bool> cases[] = {{1, false}, {7, false}, {2, true}};
  // Shadows 1 and 7 put the shade character 176 in each cell, 2 keeps what was there; the
  // attribute becomes 0x08 in all three cases.
  support::ForEachCase(cases, [&](std::uint8_t shadow, bool keepsCharacters) {
    FillWithPattern();
    const Video before = Screen();
    WindowPtr w = Init(5, 3, 9, 6, "", DarkScheme, SingleFrame, shadow, false);
    w->Open(true, 0, 0);
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const int offset = screen::CellOffset(column, row);
        if (column >= 5 && column <= 9 && row >= 3 && row <= 6) continue;  // the window
        if (isShadow(column, row)) {
          EXPECT_EQ(CharAt(column, row), keepsCharacters ? before[offset] : 176)
              << column << "," << row;
          EXPECT_EQ(AttrAt(column, row), 0x08) << column << "," << row;
        } else {
          EXPECT_EQ(CharAt(column, row), before[offset]) << column << "," << row;
          EXPECT_EQ(AttrAt(column, row), before[offset + 1]) << column << "," << row;
        }
      }
    }
  });
}

TEST_F(WindowOpenTest, ShadowAndTitleAreDrawnWithoutTheFrame) {
  FillWithPattern();
  const Video before = Screen();
  WindowPtr w = Init(5, 3, 9, 6, "Hi", DarkScheme, SingleFrame, 1, false);
  w->Open(false, 0, 0);
  // w = 4, even-length title of 2: column 5 + 2 - 1 + 1 = 7.
  EXPECT_EQ(CharAt(7, 3), 'H');
  EXPECT_EQ(CharAt(8, 3), 'i');
  EXPECT_EQ(AttrAt(8, 3), 0x70);
  EXPECT_EQ(CharAt(10, 4), 176);
  EXPECT_EQ(CharAt(7, 7), 176);
  for (int column : {5, 6, 9}) {
    EXPECT_EQ(CharAt(column, 3), before[screen::CellOffset(column, 3)]) << column;
  }
  EXPECT_EQ(CharAt(5, 4), before[screen::CellOffset(5, 4)]) << "no left edge";
  EXPECT_EQ(CharAt(6, 4), before[screen::CellOffset(6, 4)]) << "no interior";
}

TEST_F(WindowOpenTest, OpenWithoutDrawShadowOrTitleOnlyUnhides) {
  FillWithPattern();
  const Video before = Screen();
  WindowPtr w = Init(5, 3, 30, 12, "", DarkScheme, SingleFrame, 0, false);
  w->Open(false, 0, 0);
  EXPECT_FALSE(w->Hidden);
  EXPECT_FALSE(w->BackgroundSaved);
  EXPECT_EQ(Screen(), before);
}

TEST_F(WindowOpenTest, BackgroundIsSavedOnceAndGivenBackByDone) {
  FillWithPattern();
  const Video before = Screen();
  WindowPtr w = Init(10, 5, 30, 15, "Title", PanelScheme, BlockFrame, 1, true);
  w->Open(true, 0, 0);
  EXPECT_TRUE(w->BackgroundSaved);
  w->WriteAt(1, 1, 0x1F, "text on the window");
  // A second save here would take the window's own image.
  w->Open(true, 0, 0);
  // Brings back the pattern, which only a copy made by the first Open can hold; by the second,
  // window and text stood on the screen.
  Done(w);
  EXPECT_EQ(Screen(), before);
}

TEST_F(WindowOpenTest, BackgroundCopyCoversTheShadowOnlyWhenThereIsOne) {
  // The shadow; whether its cells are given back.
  const support::TestCase<std::uint8_t, bool> cases[] = {{0, false}, {1, true}, {2, true}};
  support::ForEachCase(cases, [&](std::uint8_t shadow, bool shadowCellsRestored) {
    FillWithPattern();
    const Video before = Screen();
    WindowPtr w = Init(10, 5, 30, 15, "", DarkScheme, SingleFrame, shadow, true);
    w->Open(true, 0, 0);
    // Cells of the shadow's two columns and its row, and one beyond.
    screen::PutCell(32, 10, '#', 0x4F);
    screen::PutCell(12, 16, '#', 0x4F);
    screen::PutCell(33, 10, '#', 0x4F);
    // The marks were made after the copy, so a # that survives Done lies outside it. Column 33
    // lies beyond even the shadow, which reaches 30 + 2 = 32.
    Done(w);
    const int offset = screen::CellOffset(32, 10);
    EXPECT_EQ(CharAt(32, 10), shadowCellsRestored ? before[offset] : '#');
    EXPECT_EQ(CharAt(12, 16), shadowCellsRestored ? before[screen::CellOffset(12, 16)] : '#');
    EXPECT_EQ(CharAt(33, 10), '#');
    EXPECT_EQ(CharAt(10, 5), before[screen::CellOffset(10, 5)]);
    EXPECT_EQ(CharAt(30, 15), before[screen::CellOffset(30, 15)]);
  });
}

TEST_F(WindowOpenTest, UnknownEffectDrawsNothingYetOpensAndSaves) {
  FillWithPattern();
  const Video before = Screen();
  WindowPtr w = Init(10, 5, 30, 15, "Title", PanelScheme, BlockFrame, 1, true);
  // 3 is none of the effects 0, 1 and 2: no frame, title or shadow appears and the delay of 10 is
  // never waited. The window still counts as open, so writing to it works and Done puts the saved
  // screen back.
  w->Open(true, 3, 10);
  EXPECT_EQ(Screen(), before);
  EXPECT_TRUE(console.waits().empty());
  EXPECT_FALSE(w->Hidden);
  EXPECT_TRUE(w->BackgroundSaved);
  w->WriteAt(1, 1, 0x1F, "x");
  EXPECT_EQ(CharAt(11, 6), 'x');
  EXPECT_EQ(AttrAt(11, 6), 0x1F);
  Done(w);
  EXPECT_EQ(Screen(), before);
}

// With no frame or interior drawn, the shadows of the growing rectangles
// are never covered: every one of them stays.
TEST_F(WindowOpenTest, EffectsWithoutDrawLeaveEveryIntermediateShadow) {
  // The effect; the cells left in shadow.
  using ShadowCells = bool (*)(int column, int row);
  const support::TestCase<std::uint8_t, ShadowCells> cases[] = {
      {1,
       [](int column, int row) {
         // The column grows at columns 19-21 and then widens to 10-30. Its first rectangle, rows
         // 10-11, drops a shadow on row 12, columns 21-23; the right-hand shadows of the widening
         // cover columns 22 on, which leaves column 21 as the third part.
         return (row == 16 && column >= 12 && column <= 32) ||
                (row >= 6 && row <= 15 && column >= 22 && column <= 32) ||
                (column == 21 && row >= 12 && row <= 15);
       }},
      {2,
       [](int column, int row) {
         // The row grows across rows 9-11 to its full width, leaving right-hand shadows on rows
         // 10-11 from column 22 on. Heightening then moves the bottom shadow from row 12 down to
         // 16 and adds columns 31-32 up to row 6.
         return (row >= 12 && row <= 16 && column >= 12 && column <= 32) ||
                (row >= 10 && row <= 11 && column >= 22 && column <= 32) ||
                (row >= 6 && row <= 9 && column >= 31 && column <= 32);
       }},
  };
  support::ForEachCase(cases, [&](std::uint8_t effect, ShadowCells isShadow) {
    // Blanks the screen, so a cell outside the shadows is a space with 0x07 and nothing stays from
    // the other effect.
    console.SetTextMode(3);
    WindowPtr w = Init(10, 5, 30, 15, "", DarkScheme, SingleFrame, 1, false);
    w->Open(false, effect, 0);
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const bool shadow = isShadow(column, row);
        EXPECT_EQ(CharAt(column, row), shadow ? 176 : ' ') << column << "," << row;
        EXPECT_EQ(AttrAt(column, row), shadow ? 0x08 : 0x07) << column << "," << row;
      }
    }
  });
}

// Nothing the caller passes makes a window write outside the 80x25 cells.
TEST_F(WindowOpenTest, WindowsReachingOffTheScreenStayInsideTheVideoMemory) {
  // Only columns 70-80 and rows 20-25 of this window are on the screen; its right and bottom
  // edges, its shadow and the title centred in its full width fall outside.
  WindowPtr w = Init(70, 20, 255, 255, PString(Letters(80)), PanelScheme, BlockFrame, 1, true);
  w->Open(true, 1, 0);
  w->Clear();
  // Starts at screen column 75, so six letters at most fit before the edge of the screen.
  w->WriteAt(5, 3, 0x1F, PString(Letters(200)));
  w->WriteCentred(4, 0x1F, "centred");
  EXPECT_EQ(CharAt(70, 20), 219);
  // The last screen column belongs to the interior here, not to a right edge, so it is blank in
  // the panel's colour.
  EXPECT_EQ(CharAt(80, 21), ' ');
  EXPECT_EQ(AttrAt(80, 21), 0x7F);
  Done(w);
  Video blank;
  for (int i = 0; i < screen::kVideoBytes; i += 2) {
    blank[i] = ' ';
    blank[i + 1] = 0x07;
  }
  EXPECT_EQ(Screen(), blank) << "the on-screen part of the background comes back";
}

}  // namespace
}  // namespace toolkit
