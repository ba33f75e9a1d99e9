/*
 * Drives the form editor through its keyboard: a test queues or schedules keys, runs EditForm
 * until Esc ends it, then reads the stored field values and the screen. Since EditForm returns
 * only at the end, looks during editing are checked afterwards, in the frame shown just before a
 * scheduled key. Keys therefore have to be in place before EditForm is called, with an Esc as the
 * last of them. Two further groups test the helpers RepeatChar and PaintField directly, without
 * opening a form.
 */
#include "app/form_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/form_catalogue.h"
#include "app/picture_area.h"
#include "program_fixture.h"
#include "support/test_case.h"

namespace app {
namespace {

// The second bytes of extended keys, in decimal: 75 is 0x4B, the plain code of Left in the key
// table.
constexpr std::uint8_t kLeft = 75, kRight = 77, kHome = 71, kEnd = 79, kDel = 83, kF1 = 59;

// Each press is two characters, a NUL and the scan code, so two presses give four. The braces
// build the string from a list of characters, which keeps the NUL that would end a C string.
std::string Ext(std::uint8_t scanCode, int times = 1) {
  std::string keys;
  for (int i = 0; i < times; ++i) keys += std::string{'\0', static_cast<char>(scanCode)};
  return keys;
}
std::string Repeat(const std::string& keys, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += keys;
  return all;
}
// The filler that the editor shows in the unused cells of a field. n must not be negative, as the
// cast would turn it into a huge length.
std::string Dots(int n) {
  return std::string(static_cast<std::size_t>(n), '\xFA');
}

using FormEditorTest = ProgramTest;

// Keys typed into a fresh form, then "x" and Esc: the field that takes the
// "x" is the one the keys led to. The kind of form and the keys; the field.
using RingCase = support::TestCase<std::pair<int, std::string>, int>;

// The parameter comes through WithParamInterface because ProgramTest is already a test fixture;
// TestWithParam would bring in the Test base a second time.
class FieldRingTest : public ProgramTest, public ::testing::WithParamInterface<RingCase> {};

TEST_P(FieldRingTest, KeysLeadToTheTabledField) {
  const auto& [kind, keys] = GetParam().in;
  PushKeys(keys + "x\x1b");
  EditForm(kind);
  std::span<PString> values = FormValues(kind);
  // Every field is looked at, not just the expected one, so a key that left a stray character
  // elsewhere fails too.
  for (int field = 1; field <= static_cast<int>(values.size()); ++field) {
    EXPECT_EQ(values[field - 1].str(), field == GetParam().out ? "x" : "") << "field " << field;
  }
  // An empty queue shows that Esc was the last key read and that nothing before it closed the form
  // early.
  EXPECT_TRUE(console.machine().keys.empty());
}

// The fields form a ring, with 19 of them in kinds 1 to 6 and 16 in kind 7. From field 1 of kind
// 7, 15 Downs reach field 16 and one more wraps to 1; a single Up goes straight to 16. In the last
// case Down leads to field 2 and none of the keys after it may move on or type anything.
INSTANTIATE_TEST_SUITE_P(
    Ring, FieldRingTest,
    ::testing::Values(RingCase{{1, Ext(kScanUp)}, 19, "ArtistUpFromFirstToLast"},
                      RingCase{{2, Ext(kScanUp, 2)}, 18, "ArtistUpTwice"},
                      RingCase{{3, Ext(kScanDown, 18)}, 19, "ArtistDown18"},
                      RingCase{{4, Ext(kScanDown, 19)}, 1, "ArtistDown19Wraps"},
                      RingCase{{5, Repeat("\r", 19)}, 1, "ArtistEnter19Wraps"},
                      RingCase{{1, Ext(kScanUp) + Ext(kScanDown)}, 1, "ArtistUpThenDown"},
                      RingCase{{6, Ext(kScanUp)}, 19, "BoardUpFromFirstToLast"},
                      RingCase{{6, Ext(kScanDown, 19)}, 1, "BoardDown19Wraps"},
                      RingCase{{7, Ext(kScanUp)}, 16, "SiteUpFromFirstToLast"},
                      RingCase{{7, Ext(kScanDown, 15)}, 16, "SiteDown15"},
                      RingCase{{7, Ext(kScanDown, 16)}, 1, "SiteDown16Wraps"},
                      RingCase{{7, Repeat("\r", 16)}, 1, "SiteEnter16Wraps"},
                      RingCase{{7, Ext(kScanUp, 15)}, 2, "SiteUp15"},
                      RingCase{{7, Ext(kScanUp, 16)}, 1, "SiteUp16"},
                      RingCase{{1, Ext(kScanDown, 2)}, 3, "TwoQuickDowns"},
                      RingCase{{1, Ext(kScanDown) + Ext(kLeft) + Ext(kRight) + Ext(kHome) +
                                       Ext(kEnd) + Ext(kScanPgUp) + Ext(kScanPgDn) + Ext(kScanIns) +
                                       Ext(kDel) + Ext(kF1)},
                               2,
                               "OtherExtendedKeysKeepTheField"}),
    support::CaseName());

TEST_F(FormEditorTest, EscKeepsEveryEditIncludingTheFieldUnderWay) {
  // Left must not move the insertion point: "c" still lands behind "b". Enter then stores the
  // field and goes to the next, and Esc keeps "de" although that field was never left by Enter or
  // an arrow.
  PushKeys("ab" + Ext(kLeft) + "c\rde\x1b");
  EditForm(2);
  EXPECT_EQ(FormValue(2, 1).str(), "abc");
  EXPECT_EQ(FormValue(2, 2).str(), "de");
  // The other artist forms have values of their own, which must stay empty.
  for (int kind : {1, 3, 4, 5}) EXPECT_TRUE(FormValue(kind, 1).empty()) << "kind " << kind;
}

TEST_F(FormEditorTest, OnEntryValuesRestAndTheFirstFieldIsEdited) {
  // Set before the form opens, to cover a short value in the edited field, a short one at rest and
  // a date that fills all 8 cells.
  FormValue(4, 1) = "ab";
  FormValue(4, 2) = "zed";
  FormValue(4, 12) = "01021990";
  const screen::Nanos escAt = In(500);
  console.ScheduleKeys(escAt, "\x1b");
  EditForm(4);

  const screen::Snapshot& f = FrameBefore(escAt);
  // Field 1 in the editing look, the cursor just behind its text.
  EXPECT_EQ(FrameText(f, 19, 43, 3), "ab" + Dots(23));
  // While edited, the whole field has one attribute, dots included; at rest the text and the dots
  // differ.
  for (int c = 19; c <= 43; ++c) EXPECT_EQ(FrameAttr(f, c, 3), 0x0B) << "column " << c;
  // The field starts in column 19 and holds two characters, so the cursor stands in 21.
  EXPECT_EQ(f.cursor.column, 21);
  EXPECT_EQ(f.cursor.row, 3);
  EXPECT_EQ(f.cursor.shape, screen::kDefaultCursorShape);
  // Field 2 at rest.
  EXPECT_EQ(FrameText(f, 18, 44, 4), "[zed" + Dots(22) + "]");
  for (int c = 19; c <= 21; ++c) EXPECT_EQ(FrameAttr(f, c, 4), 0x07) << "column " << c;
  for (int c = 22; c <= 43; ++c) EXPECT_EQ(FrameAttr(f, c, 4), 0x08) << "column " << c;
  // A value that fills its field has no dots.
  EXPECT_EQ(FrameText(f, 67, 76, 4), "[01021990]");
  for (int c = 68; c <= 75; ++c) EXPECT_EQ(FrameAttr(f, c, 4), 0x07) << "column " << c;
  // An empty field looks like the bare slot.
  EXPECT_EQ(FrameText(f, 18, 44, 5), "[" + Dots(25) + "]");
  // The brackets in columns 18 and 44 are part of this check, unlike in the row above.
  for (int c = 18; c <= 44; ++c) EXPECT_EQ(FrameAttr(f, c, 5), 0x08) << "column " << c;
}

TEST_F(FormEditorTest, LeavingHidesTheCursorAndBringsTheTitleBack) {
  PushKeys("abc\x1b");
  EditForm(1);
  EXPECT_EQ(console.machine().cursor.shape, screen::kHiddenCursorShape);
  const Picture& title = PictureTable[0];
  for (int i = 0; i < kPictureBytes; ++i) {
    // ASSERT stops at the first byte that differs, where EXPECT could report thousands of them.
    ASSERT_EQ(console.machine().video[i], title[i]) << "byte " << i;
  }
}

TEST_F(FormEditorTest, AReopenedFormShowsItsValuesAtRest) {
  PushKeys("ab\rcd\x1b");
  EditForm(7);
  // Scheduled only once the first EditForm has returned, so this Esc ends the second run and not
  // the first.
  const screen::Nanos escAt = In(500);
  console.ScheduleKeys(escAt, "\x1b");
  EditForm(7);
  const screen::Snapshot& f = FrameBefore(escAt);
  EXPECT_EQ(FrameText(f, 19, 21, 3), "ab\xFA");
  EXPECT_EQ(FrameAttr(f, 19, 3), 0x0B);  // editing starts again at field 1
  EXPECT_EQ(FrameText(f, 19, 21, 4), "cd\xFA");
  EXPECT_EQ(FrameAttr(f, 19, 4), 0x07);
  EXPECT_EQ(FrameAttr(f, 21, 4), 0x08);
}

TEST_F(FormEditorTest, KeysTypedWhileThePictureDropsInGoToTheFieldsAndTheFormStaysOpen) {
  // Three frames in, the picture is still dropping. The keys must wait for the fields: "q" goes
  // into field 1, two Downs lead to field 3, and "z" arrives there much later.
  const screen::Nanos duringDrop = console.Now() + 3 * screen::FrameClock::kPeriod;
  const screen::Nanos later = In(1000);
  console.ScheduleKeys(duringDrop, "q" + Ext(kScanDown, 2));
  console.ScheduleKeys(later, "z\x1b");
  EditForm(1);
  EXPECT_EQ(FormValue(1, 1).str(), "q");
  EXPECT_EQ(FormValue(1, 2).str(), "");
  EXPECT_EQ(FormValue(1, 3).str(), "z");
  // The clock has to reach the second batch of keys, or the form closed without waiting for them.
  EXPECT_GE(console.Now(), later);
  // Field 3 was being edited while the form waited.
  const screen::Snapshot& f = FrameBefore(later);
  // Field 1 is in row 3, so row 5 is field 3.
  EXPECT_EQ(FrameAttr(f, 19, 5), 0x0B);
  EXPECT_EQ(FrameAttr(f, 19, 3), 0x07);
}

TEST_F(FormEditorTest, TheBoardPasswordIsMaskedWhileEditedAndAtRest) {
  // Two Downs lead to field 3, which takes "abc", and a third to the password in field 4. The next
  // Down and the Esc are timed apart to give one frame with the password being edited and one with
  // it at rest.
  PushKeys(Ext(kScanDown, 2) + "abc" + Ext(kScanDown) + "pw1");
  const screen::Nanos downAt = In(500);
  const screen::Nanos escAt = In(1000);
  console.ScheduleKeys(downAt, Ext(kScanDown));
  console.ScheduleKeys(escAt, "\x1b");
  EditForm(6);
  EXPECT_EQ(FormValue(6, 3).str(), "abc");
  // Only the display is masked; the stored value keeps the characters typed.
  EXPECT_EQ(FormValue(6, 4).str(), "pw1");

  const screen::Snapshot& editing = FrameBefore(downAt);
  EXPECT_EQ(FrameText(editing, 19, 22, 5), "abc\xFA");
  // One star for each character and dots for the rest: 3 + 22 fill the 25 cells, and the cursor
  // stands in 19 + 3 = 22.
  EXPECT_EQ(FrameText(editing, 19, 43, 6), "***" + Dots(22));
  for (int c = 19; c <= 43; ++c) EXPECT_EQ(FrameAttr(editing, c, 6), 0x0B) << "column " << c;
  EXPECT_EQ(editing.cursor.column, 22);
  EXPECT_EQ(editing.cursor.row, 6);

  const screen::Snapshot& resting = FrameBefore(escAt);
  EXPECT_EQ(FrameText(resting, 19, 43, 6), "***" + Dots(22));
  for (int c = 19; c <= 21; ++c) EXPECT_EQ(FrameAttr(resting, c, 6), 0x07) << "column " << c;
  EXPECT_EQ(FrameAttr(resting, 22, 6), 0x08);

  // A stored password must also come up masked when the form is opened again.
  const screen::Nanos reopenEsc = In(500);
  console.ScheduleKeys(reopenEsc, "\x1b");
  EditForm(6);
  EXPECT_EQ(FrameText(FrameBefore(reopenEsc), 19, 22, 6), "***\xFA");
}

TEST_F(FormEditorTest, OnlyTheBoardPasswordIsASecret) {
  for (int kind = 1; kind <= 7; ++kind) {
    // Kind 7 has 16 fields, so 17 to 19 ask beyond its last one and must give false as well.
    for (int field = 1; field <= 19; ++field) {
      EXPECT_EQ(IsSecretField(kind, field), kind == 6 && field == 4)
          << "kind " << kind << " field " << field;
    }
  }
  // Field 4 again, in the same row as the password, but in an artist form, where it has to be
  // readable.
  PushKeys(Ext(kScanDown, 3) + "555");
  const screen::Nanos escAt = In(500);
  console.ScheduleKeys(escAt, "\x1b");
  EditForm(1);
  EXPECT_EQ(FrameText(FrameBefore(escAt), 19, 21, 6), "555");
}

// How many copies are asked for; how many come.
using RepeatCase = support::TestCase<std::int16_t, int>;

// Needs no console, so it does without the program fixture.
class RepeatCharTest : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatCharTest, GivesNCopiesWithinZeroAnd255) {
  PString text = RepeatChar('\xFA', GetParam().in);
  EXPECT_EQ(text.str(), Dots(GetParam().out));
}

// Counts are held to the range and not cut to a byte, which would turn 256 into 0, 300 into 44 and
// -1 into 255.
INSTANTIATE_TEST_SUITE_P(Bounds, RepeatCharTest,
                         ::testing::Values(RepeatCase{-32768, 0}, RepeatCase{-3, 0},
                                           RepeatCase{-1, 0}, RepeatCase{0, 0}, RepeatCase{1, 1},
                                           RepeatCase{27, 27}, RepeatCase{255, 255},
                                           RepeatCase{256, 255}, RepeatCase{300, 255},
                                           RepeatCase{32767, 255}));

TEST_F(FormEditorTest, PaintFieldPutsTheValueThenDarkDotsAndNothingBeyond) {
  struct Field {
    std::uint8_t column, row, attr, width;
    const char* value;
  };
  // The field's cells, then the cell after it; how many cells the value takes.
  using Shown = std::pair<std::string, int>;
  const support::TestCase<Field, Shown> cases[] = {
      {{19, 4, 0x07, 25, "zed"}, {"zed" + Dots(22) + "Q", 3}},
      {{68, 4, 0x07, 8, "01021990"}, {"01021990Q", 8}},
      {{73, 5, 0x07, 3, ""}, {Dots(3) + "Q", 0}},
      {{10, 20, 0x4E, 5, "ab"}, {"ab" + Dots(3) + "Q", 2}},
  };
  support::ForEachCase(cases, [&](const Field& f, const Shown& shown) {
    // A marker in the first cell past the field, with an attribute of its own, so that painting
    // one cell too many shows up in both text and colour.
    screen::PutCell(f.column + f.width, f.row, 'Q', 0x1E);
    PaintField(f.column, f.row, f.attr, f.width, f.value);
    // The last column is included, so this reads the field and the marker: 26 cells for a width of
    // 25.
    EXPECT_EQ(TextAt(f.column, f.column + f.width, f.row), shown.first);
    for (int k = 0; k < f.width; ++k) {
      // The given attribute is for the value alone; the dots are 0x08 even when the text is 0x4E.
      EXPECT_EQ(AttrAt(f.column + k, f.row), k < shown.second ? f.attr : 0x08) << "cell " << k;
    }
    EXPECT_EQ(AttrAt(f.column + f.width, f.row), 0x1E);
  });
}

}  // namespace
}  // namespace app
