/*
 * Checks the table of seven form kinds: menu entries, file names, field layouts and stored values.
 * The expected tables are written out in full, so a change to the catalogue has to be made here as
 * well. One test checks the geometry of the layouts by rule, and the last ones write marks and
 * values to see that kinds stay apart and that a reset clears them. The catalogue is shared state,
 * so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/form_catalogue.h"

namespace app {
namespace {

class CatalogueTest : public ::testing::Test {
 protected:
  // Reset on both sides: a test neither sees what an earlier one wrote nor leaves its own marks
  // and values behind.
  void SetUp() override { ResetFormCatalogue(); }
  void TearDown() override { ResetFormCatalogue(); }
};

// One expected catalogue line; `kind` counts from 1, as the catalogue's own functions do.
struct KindRow {
  int kind;
  const char* name;
  const char* menuAtStart;
  const char* fileName;
  const FieldLayout* layout;
  int picture;
  int fieldCount;
};

TEST_F(CatalogueTest, EveryKindHasItsMenuLineFileLayoutPictureAndFieldCount) {
  // The five artist kinds share one layout and picture 0; the board and site kinds have their own.
  // Each menu text ends in two FAh bytes, the dots that stand where the marks go.
  const KindRow rows[] = {
      {1, "ans", "ans> \xFA\xFA", "ans_app.qel", &ArtistLayout, 0, 19},
      {2, "asc", "asc> \xFA\xFA", "asc_app.qel", &ArtistLayout, 0, 19},
      {3, "rip", "rip> \xFA\xFA", "rip_app.qel", &ArtistLayout, 0, 19},
      {4, "vga", "vga> \xFA\xFA", "vga_app.qel", &ArtistLayout, 0, 19},
      {5, "lit", "lit> \xFA\xFA", "lit_app.qel", &ArtistLayout, 0, 19},
      {6, "bbs", "bbs> \xFA\xFA", "bbs_app.qel", &BoardLayout, 1, 19},
      {7, "ftp", "ftp> \xFA\xFA", "ftp_app.qel", &SiteLayout, 2, 16},
  };
  for (const KindRow& row : rows) {
    SCOPED_TRACE(row.name);
    const FormKindInfo& info = FormCatalogue(row.kind);
    EXPECT_STREQ(info.Name, row.name);
    EXPECT_STREQ(info.FileName, row.fileName);
    EXPECT_EQ(MenuEntry(row.kind).str(), row.menuAtStart);
    // Compares addresses, not contents: the entry must refer to the named layout itself, and an
    // equal copy would fail.
    EXPECT_EQ(info.Layout.data(), row.layout->data());
    EXPECT_EQ(info.Layout.size(), static_cast<std::size_t>(row.fieldCount));
    EXPECT_EQ(info.Picture, row.picture);
    EXPECT_EQ(info.FieldCount, row.fieldCount);
    // The field count, the layout's size and the number of stored values must agree, since field i
    // of the layout belongs to value i.
    EXPECT_EQ(FormValues(row.kind).size(), static_cast<std::size_t>(row.fieldCount));
  }
}

struct FieldRow {
  const char* name;  // the label's first 20 characters, trailing spaces left off
  int column, row, width;
};

void ExpectLayout(const FieldLayout& layout, const std::vector<FieldRow>& expected) {
  // A fatal check, because the loop indexes both lists by the expected size. It leaves only this
  // helper, not the calling test.
  ASSERT_EQ(layout.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("field " + std::to_string(i + 1));
    std::string label = expected[i].name;
    // Labels have a fixed width: "handle" gets 14 spaces to reach 20, then the vertical line B3h
    // and a space make it 22.
    label.resize(20, ' ');
    label += "\xB3 ";
    EXPECT_EQ(layout[i].Label.str(), label);
    EXPECT_EQ(layout[i].Column, expected[i].column);
    EXPECT_EQ(layout[i].Row, expected[i].row);
    EXPECT_EQ(layout[i].Width, expected[i].width);
  }
}

// Ten fields fill rows 3 to 12 on the left, nine follow on the right. The right-hand fields start
// at different columns but all end in 75, such as 73 + 3 - 1 and 68 + 8 - 1. An empty name is a
// further line of the field above it.
TEST_F(CatalogueTest, ArtistLayoutHasItsNineteenFields) {
  ExpectLayout(ArtistLayout, {{"handle", 19, 3, 25},
                              {"real name", 19, 4, 25},
                              {"voice phone", 19, 5, 25},
                              {"data phone", 19, 6, 25},
                              {"email adress", 19, 7, 25},
                              {"snailmail adress", 19, 8, 25},
                              {"", 19, 9, 25},
                              {"", 19, 10, 25},
                              {"current groups", 19, 11, 25},
                              {"previous groups", 19, 12, 25},
                              {"handle abbreviation", 73, 3, 3},
                              {"birthday", 68, 4, 8},
                              {"years of experience", 73, 5, 3},
                              {"years of bbsing", 73, 6, 3},
                              {"user specified info", 49, 8, 27},
                              {"", 49, 9, 27},
                              {"", 49, 10, 27},
                              {"", 49, 11, 27},
                              {"", 49, 12, 27}});
}

// Here the right side has one short field in row 3 and eight lines of free text from row 5, which
// with the ten on the left makes 19.
TEST_F(CatalogueTest, BoardLayoutHasItsNineteenFields) {
  ExpectLayout(BoardLayout, {{"system operator", 19, 3, 25},
                             {"sysop email", 19, 4, 25},
                             {"board name", 19, 5, 25},
                             {"new user password", 19, 6, 25},
                             {"open hours", 19, 7, 25},
                             {"other dists", 19, 8, 25},
                             {"board node 1:", 19, 9, 25},
                             {"           2:", 19, 10, 25},
                             {"           3:", 19, 11, 25},
                             {"           4:", 19, 12, 25},
                             {"storage space(mb)", 71, 3, 5},
                             {"sysop selected info", 49, 5, 27},
                             {"", 49, 6, 27},
                             {"", 49, 7, 27},
                             {"", 49, 8, 27},
                             {"", 49, 9, 27},
                             {"", 49, 10, 27},
                             {"", 49, 11, 27},
                             {"", 49, 12, 27}});
}

// Seven fields on the left and nine on the right. The user load field starts at column 38 so that
// its 6 cells end at 43, like the 25-wide ones that start at 19.
TEST_F(CatalogueTest, SiteLayoutHasItsSixteenFields) {
  ExpectLayout(SiteLayout, {{"system operator", 19, 3, 25},
                            {"sysop email", 19, 4, 25},
                            {"site name", 19, 5, 25},
                            {"site address", 19, 6, 25},
                            {"connection speed", 19, 7, 25},
                            {"storage size", 19, 8, 25},
                            {"maximum user load", 38, 9, 6},
                            {"sysop selected info", 49, 4, 27},
                            {"", 49, 5, 27},
                            {"", 49, 6, 27},
                            {"", 49, 7, 27},
                            {"", 49, 8, 27},
                            {"", 49, 9, 27},
                            {"", 49, 10, 27},
                            {"", 49, 11, 27},
                            {"", 49, 12, 27}});
}

// Inside the editor's window, no shared cell, and the left column (ending at
// column 43) visited before the right one.
TEST_F(CatalogueTest, LayoutsStayInsideTheEditorWindowWithoutOverlapInVisitingOrder) {
  for (const FieldLayout* layout : {&ArtistLayout, &BoardLayout, &SiteLayout}) {
    // Holds each cell taken so far in this layout; the set starts empty for the next one, since
    // layouts may cover the same cells.
    std::set<std::pair<int, int>> cells;
    bool inRightColumn = false;
    int previousRow = 0;
    for (const FieldDef& field : *layout) {
      SCOPED_TRACE(field.Label.str() + " at row " + std::to_string(field.Row));
      EXPECT_GE(field.Row, 3);
      EXPECT_LE(field.Row, 12);
      EXPECT_GE(field.Column, 19);
      // The last cell is column + width - 1: a field at 49 that is 27 wide ends exactly at 75.
      EXPECT_LE(field.Column + field.Width - 1, 75);
      for (int c = field.Column; c < field.Column + field.Width; ++c) {
        // insert reports false for a pair already in the set, which is how an overlap shows.
        EXPECT_TRUE(cells.insert({c, field.Row}).second) << "cell " << c << " used twice";
      }
      bool right = field.Column > 43;
      EXPECT_FALSE(inRightColumn && !right) << "left-column field after the right column";
      // The right column starts again near the top: the artist layout goes from row 12 back to row
      // 3, which the check below would otherwise refuse.
      if (right != inRightColumn) previousRow = 0;
      inRightColumn = right;
      EXPECT_GT(field.Row, previousRow) << "rows go down within a column";
      previousRow = field.Row;
    }
  }
}

TEST_F(CatalogueTest, AtStartEveryMenuEntryEndsInTwoDotsAndAllHundredThirtyValuesAreEmpty) {
  std::size_t values = 0;
  for (int kind = 1; kind <= kFormKinds; ++kind) {
    // Three letters, ">", a space and the two marks make seven.
    EXPECT_EQ(MenuEntry(kind).size(), 7u);
    EXPECT_EQ(MenuEntry(kind)[kCompletedMark], '\xFA');
    EXPECT_EQ(MenuEntry(kind)[kSaveMark], '\xFA');
    for (const PString& value : FormValues(kind)) EXPECT_TRUE(value.empty());
    values += FormValues(kind).size();
  }
  // Five artist kinds of 19, the board's 19 and the site's 16: 95 + 19 + 16 = 130.
  EXPECT_EQ(values, 130u);
}

TEST_F(CatalogueTest, ArtistKindsShareALayoutButKeepTheirOwnValues) {
  // FormValue takes the kind and a field number, both from 1, and gives access to the stored value
  // itself.
  FormValue(1, 1) = "ansi handle";
  FormValue(4, 1) = "vga handle";
  EXPECT_EQ(FormValue(1, 1).str(), "ansi handle");
  EXPECT_EQ(FormValue(4, 1).str(), "vga handle");
  for (int kind : {2, 3, 5}) EXPECT_TRUE(FormValue(kind, 1).empty()) << "kind " << kind;
  // Field 1 is element 0 of FormValues: one interface counts from 1, the other from 0.
  EXPECT_EQ(FormValues(1)[0].str(), "ansi handle") << "FormValues and FormValue agree";
}

TEST_F(CatalogueTest, SiteValuesStopAtSixteenAndTheLastOneIsItsOwn) {
  // These are the last fields of two neighbouring kinds, where a wrong offset would write into the
  // other's values.
  FormValue(7, 16) = "last site line";
  FormValue(6, 19) = "last board line";
  EXPECT_EQ(FormValues(7).back().str(), "last site line");
  EXPECT_EQ(FormValues(6).back().str(), "last board line");
  EXPECT_TRUE(FormValue(7, 15).empty());
}

TEST_F(CatalogueTest, ResetPutsMarksAndValuesBackToStartUp) {
  // Both marks and values of two kinds are changed first, so a reset that missed either sort, or
  // stopped before the last kind, would fail.
  MenuEntry(3)[kCompletedMark] = 'c';
  MenuEntry(3)[kSaveMark] = 's';
  FormValue(3, 2) = "a name";
  FormValue(7, 16) = "x";
  ResetFormCatalogue();
  EXPECT_EQ(MenuEntry(3).str(), "rip> \xFA\xFA");
  EXPECT_TRUE(FormValue(3, 2).empty());
  EXPECT_TRUE(FormValue(7, 16).empty());
}

}  // namespace
}  // namespace app
