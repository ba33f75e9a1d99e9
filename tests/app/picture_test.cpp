/*
 * Checks the built-in screen pictures cell by cell, straight from PictureTable and without a
 * console. At turns a column and row into a character and attribute pair, and the tests compare
 * those pairs with tables of expected frames, captions and field slots. Table entry 0 is the title
 * picture and the next three are the artist, board and site forms, which run through the same
 * parameterised tests. The form tests also read the field layouts, so moving a field means
 * changing both its layout and its picture.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/form_catalogue.h"
#include "app/picture_area.h"

namespace app {
namespace {

constexpr std::uint8_t kBlock = 219;  // "█"
constexpr std::uint8_t kUpper = 223;  // "▀"
constexpr std::uint8_t kLower = 220;  // "▄"
constexpr std::uint8_t kDot = 250;    // "·"
constexpr std::uint8_t kBar = 179;    // "│"

// One text-mode cell. The low four bits of attr are the foreground colour and the high four the
// background, so 0x78 is dark grey on light grey.
struct Cell {
  std::uint8_t ch, attr;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Both bytes are cast to int because a uint8_t would print as a character; std::dec undoes the hex
// setting for whatever the stream prints next.
std::ostream& operator<<(std::ostream& os, const Cell& c) {
  return os << "{char " << int(c.ch) << ", attr 0x" << std::hex << int(c.attr) << std::dec << "}";
}

// Columns and rows count from 1, with 80 cells of two bytes to a row. Column 3 of row 2 gives 160
// + 4 = 164 for the character and 165 for its attribute. Nothing is range-checked, so callers must
// stay within columns 1 to 80 and the picture's rows.
Cell At(const Picture& picture, int column, int row) {
  std::size_t offset = static_cast<std::size_t>((row - 1) * 160 + (column - 1) * 2);
  return {picture[offset], picture[offset + 1]};
}

// Form numbers start at 0, and the extra 1 steps over the title picture at the front of the table.
const Picture& FormPicture(int number) {
  return PictureTable[number + 1];
}

// The bevelled frame, column by column for one row kind: columns 1, 2, 3,
// 4-77, 78, 79, 80.
struct FrameRow {
  int firstRow, lastRow;
  Cell c1, c2, c3, middle, c78, c79, c80;
};

// Half blocks give one cell two colours, foreground in one half and background in the other, which
// is how the bevel gets edges half a row thick. The outer edge is light at the left and top and
// dark at the right and bottom. The inner edge is the reverse, so the panel looks sunken.
const FrameRow kFrame[] = {
    {1,
     1,
     {kBlock, 0x7F},
     {kUpper, 0x7F},
     {kUpper, 0x7F},
     {kUpper, 0x7F},
     {kUpper, 0x7F},
     {kUpper, 0x7F},
     {kLower, 0x78}},
    {2,
     2,
     {kBlock, 0x7F},
     {' ', 0x7F},
     {kBlock, 0x78},
     {kUpper, 0x08},
     {kLower, 0x7F},
     {' ', 0x7F},
     {kBlock, 0x78}},
    {13,
     13,
     {kBlock, 0x7F},
     {' ', 0x7F},
     {kUpper, 0x78},
     {kLower, 0x0F},
     {kBlock, 0x7F},
     {' ', 0x7F},
     {kBlock, 0x78}},
    {14,
     14,
     {kUpper, 0x7F},
     {kLower, 0x78},
     {kLower, 0x78},
     {kLower, 0x78},
     {kLower, 0x78},
     {kLower, 0x78},
     {kBlock, 0x78}},
};
// The middle is left empty because columns 4 to 77 of these rows hold the panel, whose content
// differs from form to form.
const FrameRow kFrameSides = {3,
                              12,
                              {kBlock, 0x7F},
                              {' ', 0x7F},
                              {kBlock, 0x78},
                              {},
                              {kBlock, 0x7F},
                              {' ', 0x7F},
                              {kBlock, 0x78}};

class FormPictureTest : public ::testing::TestWithParam<int> {};

TEST_P(FormPictureTest, HasTheBevelledFrame) {
  const Picture& p = FormPicture(GetParam());
  for (const FrameRow& f : kFrame) {
    for (int r = f.firstRow; r <= f.lastRow; ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      EXPECT_EQ(At(p, 1, r), f.c1);
      EXPECT_EQ(At(p, 2, r), f.c2);
      EXPECT_EQ(At(p, 3, r), f.c3);
      for (int c = 4; c <= 77; ++c) EXPECT_EQ(At(p, c, r), f.middle) << "column " << c;
      EXPECT_EQ(At(p, 78, r), f.c78);
      EXPECT_EQ(At(p, 79, r), f.c79);
      EXPECT_EQ(At(p, 80, r), f.c80);
    }
  }
  // Only the six border columns are compared here; the panel test covers what lies between them.
  for (int r = 3; r <= 12; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(At(p, 1, r), kFrameSides.c1);
    EXPECT_EQ(At(p, 2, r), kFrameSides.c2);
    EXPECT_EQ(At(p, 3, r), kFrameSides.c3);
    EXPECT_EQ(At(p, 78, r), kFrameSides.c78);
    EXPECT_EQ(At(p, 79, r), kFrameSides.c79);
    EXPECT_EQ(At(p, 80, r), kFrameSides.c80);
  }
}

// Takes the same numbers as FormPicture, 0 artist and 1 board; any other number gives the site
// layout.
const FieldLayout& LayoutOf(int picture) {
  return picture == 0 ? ArtistLayout : picture == 1 ? BoardLayout : SiteLayout;
}

// The brackets lie just outside the field. One at column 20 with width 5 has '[' in 19, dots in 20
// to 24 and ']' in 25. A picture slot of the wrong width would put a dot or a bracket in the wrong
// cell and fail.
TEST_P(FormPictureTest, EveryFieldOfItsLayoutHasABracketedSlotOfDotsOnExactlyItsCells) {
  const Picture& p = FormPicture(GetParam());
  for (const FieldDef& f : LayoutOf(GetParam())) {
    SCOPED_TRACE("field at column " + std::to_string(f.Column) + " row " + std::to_string(f.Row));
    EXPECT_EQ(At(p, f.Column - 1, f.Row), (Cell{'[', 0x08}));
    for (int c = f.Column; c < f.Column + f.Width; ++c) {
      EXPECT_EQ(At(p, c, f.Row), (Cell{kDot, 0x08})) << "column " << c;
    }
    EXPECT_EQ(At(p, f.Column + f.Width, f.Row), (Cell{']', 0x08}));
  }
}

// The texts of a form picture's panel: captions (0x03), the site's notes
// (0x08) and its rule (0x07).
struct PanelText {
  int column, row;
  std::string text;
  std::uint8_t attr;
};

// Has to list every text of the panel, because the test below demands a blank wherever neither a
// text, the divider nor a field slot is expected.
std::vector<PanelText> PanelTexts(int picture) {
  switch (picture) {
    case 0:
      return {{5, 3, "handle:", 0x03},
              {5, 4, "real name:", 0x03},
              {5, 5, "voice phone:", 0x03},
              {5, 6, "data phone:", 0x03},
              {5, 7, "email addr:", 0x03},
              {5, 8, "snail addr:", 0x03},
              {5, 11, "cur affils:", 0x03},
              {5, 12, "prev affils:", 0x03},
              {48, 3, "abbreviation:", 0x03},
              {48, 4, "birthdate:", 0x03},
              {48, 5, "years of experience:", 0x03},
              {48, 6, "years of bbsing:", 0x03},
              {48, 7, "tell us a bit about _you:_", 0x03}};
    case 1:
      return {{5, 3, "sysgod:", 0x03},
              {5, 4, "sysop email:", 0x03},
              {5, 5, "board name:", 0x03},
              {5, 6, "new user pw:", 0x03},
              {5, 7, "open hours:", 0x03},
              {5, 8, "other dists:", 0x03},
              {5, 9, "node info 1:", 0x03},
              {15, 10, "2:", 0x03},
              {15, 11, "3:", 0x03},
              {15, 12, "4:", 0x03},
              {48, 3, "file space (mb)", 0x03},
              {48, 4, "sysop specified board info:", 0x03}};
    // The 41 line characters start in column 5 and end in column 45, so the joining character
    // falls on column 46, where the divider runs.
    default:
      return {{5, 3, "operator:", 0x03},
              {5, 4, "sysop email:", 0x03},
              {5, 5, "site name:", 0x03},
              {5, 6, "site addr:", 0x03},
              {5, 7, "site speed:", 0x03},
              {5, 8, "site size:", 0x03},
              {5, 9, "max users:", 0x03},
              {5, 10, std::string(41, '\xC4') + "\xB4", 0x07},  // the rule joins the divider
              {5, 11, "no fucking servers that lack a permanent", 0x08},
              {5, 12, "connection or sysop competence, please!!", 0x08},
              {48, 3, "sysop specified site info:", 0x03}};
  }
}

TEST_P(FormPictureTest, PanelShowsItsCaptionsAndDividerAndIsBlankElsewhere) {
  const int number = GetParam();
  const Picture& p = FormPicture(number);
  // Collects the cells accounted for so far as column and row pairs. A cell entered twice does no
  // harm, and what is missing at the end must be blank.
  std::set<std::pair<int, int>> drawn;
  for (const PanelText& t : PanelTexts(number)) {
    for (std::size_t i = 0; i < t.text.size(); ++i) {
      int column = t.column + static_cast<int>(i);
      // The cast matters for the line-drawing characters, which are negative where char is signed.
      EXPECT_EQ(At(p, column, t.row), (Cell{static_cast<std::uint8_t>(t.text[i]), t.attr}))
          << "\"" << t.text << "\" at column " << column << " row " << t.row;
      drawn.insert({column, t.row});
    }
  }
  for (int r = 3; r <= 12; ++r) {
    // A cell already claimed by a text is skipped, which lets the site's rule replace the plain
    // divider on row 10.
    if (drawn.count({46, r}) == 0) {
      EXPECT_EQ(At(p, 46, r), (Cell{kBar, 0x07})) << "divider on row " << r;
      drawn.insert({46, r});
    }
  }
  for (const FieldDef& f : LayoutOf(number)) {
    // Runs from the opening to the closing bracket, one cell beyond the field on each side.
    for (int c = f.Column - 1; c <= f.Column + f.Width; ++c) drawn.insert({c, f.Row});
  }
  for (int r = 3; r <= 12; ++r) {
    for (int c = 4; c <= 77; ++c) {
      Cell cell = At(p, c, r);
      // Tests the background bits alone, since the foreground colour of a blank cell cannot be
      // seen.
      EXPECT_EQ(cell.attr & 0xF0, 0) << "black background at column " << c << " row " << r;
      if (drawn.count({c, r}) == 0) {
        EXPECT_EQ(cell.ch, ' ') << "column " << c << " row " << r << " is drawn on";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, FormPictureTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 0   ? "Artist"
                                              : info.param == 1 ? "Board"
                                                                : "Site");
                         });

// The title picture's frame; its art is our own and is not checked here.
class TitlePictureTest : public ::testing::Test {
 protected:
  const Picture& title = PictureTable[0];
  // The logo takes rows 1 to 10 of columns 17 to 63, so row 7 passes through it while row 11 lies
  // wholly outside.
  static bool InLogoArea(int column, int row) { return row <= 10 && column >= 17 && column <= 63; }
};

TEST_F(TitlePictureTest, OutsideTheLogoRowsOneToThirteenAreCyanDollarsSaveTheHandleRows) {
  for (int r = 1; r <= 13; ++r) {
    for (int c = 1; c <= 80; ++c) {
      if (InLogoArea(c, r)) continue;
      Cell cell = At(title, c, r);
      SCOPED_TRACE("column " + std::to_string(c) + " row " + std::to_string(r));
      EXPECT_EQ(cell.attr, 0x03);
      // These two rows carry handles among the dollars, so lower-case letters and spaces are
      // allowed as well.
      if (r == 7 || r == 11) {
        EXPECT_TRUE(cell.ch == '$' || cell.ch == ' ' || (cell.ch >= 'a' && cell.ch <= 'z'));
      } else {
        EXPECT_EQ(cell.ch, '$');
      }
    }
  }
}

TEST_F(TitlePictureTest, HandleRowsCarryLettersAndTheShortNameAppears) {
  auto rowText = [&](int r) {
    std::string text;
    for (int c = 1; c <= 80; ++c) text += static_cast<char>(At(title, c, r).ch);
    return text;
  };
  for (int r : {7, 11}) {
    std::string text = rowText(r);
    int letters = 0;
    for (int c = 1; c <= 80; ++c) {
      // Cells of the logo are left out because its own characters include lower-case letters,
      // which would raise the count on row 7.
      if (!InLogoArea(c, r) && text[c - 1] >= 'a' && text[c - 1] <= 'z') ++letters;
    }
    EXPECT_GE(letters, 6) << "row " << r << ": " << text;
  }
  // The spaces on both sides make sure the name stands alone and is not part of a longer word.
  EXPECT_NE(rowText(11).find(" vrl "), std::string::npos);
}

TEST_F(TitlePictureTest, LogoUsesOnlyItsCharactersAndTheThreeColours) {
  const std::string logoChars = "$Ss%,.'\"`;agl \xFD\xFC";
  int white = 0, grey = 0;
  for (int r = 1; r <= 10; ++r) {
    for (int c = 17; c <= 63; ++c) {
      Cell cell = At(title, c, r);
      SCOPED_TRACE("column " + std::to_string(c) + " row " + std::to_string(r));
      // The cell goes back to char so that 0xFD and 0xFC compare equal to the same bytes in the
      // string, whether or not char is signed.
      EXPECT_NE(logoChars.find(static_cast<char>(cell.ch)), std::string::npos);
      EXPECT_TRUE(cell.attr == 0x03 || cell.attr == 0x0F || cell.attr == 0x07);
      // Adds 1 when both conditions hold. Spaces are left out since they show no foreground, so a
      // blank area in the right colour cannot pass the minimum below.
      white += cell.attr == 0x0F && cell.ch != ' ';
      grey += cell.attr == 0x07 && cell.ch != ' ';
    }
  }
  EXPECT_GT(white, 100) << "a logo worth the name";
  EXPECT_GT(grey, 10) << "the shadow on the right edges";
}

TEST_F(TitlePictureTest, CaptionSpellsTheNamesInSpacedCapitalsBetweenParentheses) {
  EXPECT_EQ(At(title, 1, 14), (Cell{'(', 0x0F}));
  EXPECT_EQ(At(title, 2, 14), (Cell{' ', 0x07}));
  EXPECT_EQ(At(title, 80, 14), (Cell{')', 0x0F}));
  std::string caption;
  for (int c = 3; c <= 79; ++c) {
    Cell cell = At(title, c, 14);
    // Holds for the blanks around the caption too, unlike the cell in column 2, which is 0x07.
    EXPECT_EQ(cell.attr, 0x0F) << "column " << c;
    caption += static_cast<char>(cell.ch);
  }
  std::size_t first = caption.find_first_not_of(' ');
  std::size_t last = caption.find_last_not_of(' ');
  // Stops the test on an all-blank row, where substr would throw because first is npos.
  ASSERT_NE(first, std::string::npos);
  // Trimming both ends leaves the caption's position within columns 3 to 79 open; only its wording
  // and inner spacing are fixed.
  EXPECT_EQ(caption.substr(first, last - first + 1),
            "V O R L A I N E   A P P L I C A T I O N   G E N E R A T O R");
}

}  // namespace
}  // namespace app
