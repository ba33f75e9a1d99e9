/*
 * Drives the main menu on a console that records frames and retraces, then reads the result back
 * from the screen and the menu entries. The shared Selected says which form the calls act on, so
 * each test sets it first. An entry carries its state in its last two characters, which Enter and
 * Ins change; the tests compare them in the entry, on the screen or in both. Keys are queued
 * before OpenSelectedForm, which returns once the form has been left.
 */
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>

#include "app/form_catalogue.h"
#include "app/main_screen.h"
#include "program_fixture.h"
#include "screen/screen_primitives.h"
#include "support/test_case.h"

namespace app {
namespace {

constexpr std::array<const char*, 7> kEntriesAtStart = {
    "ans> \xFA\xFA", "asc> \xFA\xFA", "rip> \xFA\xFA", "vga> \xFA\xFA",
    "lit> \xFA\xFA", "bbs> \xFA\xFA", "ftp> \xFA\xFA"};

class MainMenuTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    OpenMainScreen();
  }

  // Entry i lies on screen row 16 + i, columns 4-10.
  void ExpectMenu(int highlighted, std::uint8_t barAttr, std::uint8_t otherAttr) {
    // Each cell of columns 4 to 10 is checked, so a bar that is too short fails as surely as one
    // on the wrong row.
    for (int kind = 1; kind <= 7; ++kind) {
      SCOPED_TRACE("entry " + std::to_string(kind));
      EXPECT_EQ(TextAt(4, 10, 16 + kind), MenuEntry(kind).view());
      for (int column = 4; column <= 10; ++column) {
        EXPECT_EQ(AttrAt(column, 16 + kind), kind == highlighted ? barAttr : otherAttr);
      }
    }
  }

  // An entry starts at column 4 with five characters such as "lit> ", so its two marks fall on
  // columns 9 and 10.
  std::string MarksOnScreen(int kind) const { return TextAt(9, 10, 16 + kind); }
};

TEST_F(MainMenuTest, PaintMenuShowsEveryEntryWithTheBarOnSelected) {
  Selected = 3;
  PaintMenu();
  for (int kind = 1; kind <= 7; ++kind)
    EXPECT_EQ(TextAt(4, 10, 16 + kind), kEntriesAtStart[kind - 1]);
  ExpectMenu(3, 0x3B, 0x03);
}

TEST_F(MainMenuTest, PaintMenuDimmedUsesTheGreyPair) {
  Selected = 6;
  PaintMenuDimmed();
  ExpectMenu(6, 0x78, 0x08);
}

struct BarMove {
  int start;
  void (*move)();
  int end;
  int retraceWaits;
};

class BarMoveTest : public MainMenuTest, public ::testing::WithParamInterface<BarMove> {};

TEST_P(BarMoveTest, MovesOneEntryAfterOneRetraceOrNotAtAll) {
  const BarMove& m = GetParam();
  Selected = static_cast<std::uint8_t>(m.start);
  PaintMenu();
  // Video memory and the retrace count are both taken after PaintMenu, so that only the move is
  // measured.
  auto before = console.machine().video;
  int retraces = console.retraceStarts();
  m.move();
  EXPECT_EQ(Selected, m.end);
  EXPECT_EQ(console.retraceStarts() - retraces, m.retraceWaits);
  // At either end not a single cell may change, and the table allows no retrace wait.
  if (m.start == m.end) {
    EXPECT_EQ(console.machine().video, before);
  } else {
    ExpectMenu(m.end, 0x3B, 0x03);
  }
}

// The bar stops at entries 1 and 7 and does not wrap round.
INSTANTIATE_TEST_SUITE_P(
    Ends, BarMoveTest,
    ::testing::Values(BarMove{1, &MoveBarUp, 1, 0}, BarMove{7, &MoveBarDown, 7, 0},
                      BarMove{4, &MoveBarUp, 3, 1}, BarMove{4, &MoveBarDown, 5, 1},
                      BarMove{2, &MoveBarUp, 1, 1}, BarMove{6, &MoveBarDown, 7, 1}));

TEST_F(MainMenuTest, BarMoveRepaintsOnlyAfterTheRetraceHasBegun) {
  Selected = 4;
  PaintMenu();
  std::size_t framesBefore = console.frames().size();
  MoveBarDown();
  ASSERT_EQ(console.frames().size(), framesBefore + 1);
  const screen::Snapshot& atRetrace = console.frames().back();
  // The frame taken at the retrace still has the bar on entry 4, at row 16 + 4 = 20; only the
  // screen after the call has it on row 21.
  EXPECT_EQ(FrameAttr(atRetrace, 4, 20), 0x3B);
  EXPECT_EQ(FrameAttr(atRetrace, 4, 21), 0x03);
  EXPECT_EQ(AttrAt(4, 20), 0x03);
  EXPECT_EQ(AttrAt(4, 21), 0x3B);
}

// The completed and save marks of one form: before, the key, after.
// The entry's marks (CompletedMark and SaveMark) and whether Enter, else
// Ins, is pressed; the marks then.
using MarksCase = support::TestCase<std::pair<std::string, bool>, std::string>;

class MarksTest : public MainMenuTest, public ::testing::WithParamInterface<MarksCase> {};

TEST_P(MarksTest, EnterAndInsSetTheMarksAsTabled) {
  const auto& [before, enter] = GetParam().in;
  const std::string& after = GetParam().out;
  Selected = 5;
  // Counted from 0, places 5 and 6 follow the five characters of "lit> ".
  MenuEntry(5)[5] = before[0];
  MenuEntry(5)[6] = before[1];
  PaintMenu();
  if (enter) {
    PushKeys("\x1b");  // leaves the form at once
    OpenSelectedForm();
  } else {
    ToggleSaveMark();
  }
  EXPECT_EQ(MenuEntry(5).view(), "lit> " + after);
  EXPECT_EQ(MarksOnScreen(5), after);
  ExpectMenu(5, 0x3B, 0x03);
  for (int kind = 1; kind <= 7; ++kind) {
    if (kind != 5) {
      EXPECT_EQ(MenuEntry(kind).view(), kEntriesAtStart[kind - 1]);
    }
  }
}

// Enter gives "cs" whatever was there. Ins turns the save mark over, but only beside a completed
// mark: "cs" loses its s and gets it back, while two dots stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Table, MarksTest,
    ::testing::Values(MarksCase{{"\xFA\xFA", true}, "cs"}, MarksCase{{"cs", true}, "cs"},
                      MarksCase{{"c\xFA", true}, "cs"}, MarksCase{{"\xFA\xFA", false}, "\xFA\xFA"},
                      MarksCase{{"cs", false}, "c\xFA"}, MarksCase{{"c\xFA", false}, "cs"}));

TEST_F(MainMenuTest, InsOnANeverOpenedFormStillRepaintsTheMenu) {
  Selected = 2;
  PaintMenuDimmed();
  // The seven letters cover columns 4 to 10 of entry 2, at row 16 + 2 = 18, so ExpectMenu passes
  // only if the entry is painted again.
  screen::PutString(4, 18, 0x4F, "garbage");
  ToggleSaveMark();
  EXPECT_EQ(MenuEntry(2).view(), kEntriesAtStart[1]);
  ExpectMenu(2, 0x3B, 0x03);
}

TEST_F(MainMenuTest, InsTwiceGivesBackTheSaveMark) {
  Selected = 1;
  PushKeys("\x1b");
  OpenSelectedForm();
  ToggleSaveMark();
  ToggleSaveMark();
  EXPECT_EQ(MarksOnScreen(1), "cs");
}

TEST_F(MainMenuTest, TheMenuStaysDimmedWithTheOldMarksWhileTheFormIsEdited) {
  Selected = 3;
  PaintMenu();
  const screen::Nanos escAt = console.Now() + 500'000'000;
  console.ScheduleKeys(escAt, "\x1b");
  OpenSelectedForm();

  // The last frame before the Esc shows the form being edited.
  const screen::Snapshot* during = nullptr;
  for (const screen::Snapshot& f : console.frames()) {
    // Each earlier frame overwrites the one before, which leaves the last frame ahead of the Esc.
    if (f.frame < screen::FrameClock::FrameIndex(escAt)) during = &f;
  }
  ASSERT_NE(during, nullptr);
  for (int kind = 1; kind <= 7; ++kind) {
    EXPECT_EQ(FrameAttr(*during, 4, 16 + kind), kind == 3 ? 0x78 : 0x08);
  }
  // Dimming comes before the marks are set, so the dim entry still shows "··".
  EXPECT_EQ(FrameText(*during, 4, 10, 19), "rip> \xFA\xFA");
  EXPECT_EQ(MarksOnScreen(3), "cs");
  ExpectMenu(3, 0x3B, 0x03);
}

TEST_F(MainMenuTest, OpeningAFormAndLeavingAtOnceKeepsItsValuesEmpty) {
  Selected = 7;
  PushKeys("\x1b");
  OpenSelectedForm();
  // Both marks are set even though nothing was typed.
  EXPECT_EQ(MenuEntry(7).view(), "ftp> cs");
  for (const PString& value : FormValues(7)) EXPECT_TRUE(value.empty());
}

}  // namespace
}  // namespace app
