/*
 * Tests the drawing, cursor, timing and flashing routines, which act on whichever console is bound
 * and take screen positions counted from 1. Drawing is checked in the raw video bytes, and timing
 * by the recorded waits, the virtual clock and the count of retrace starts. Tests that change the
 * equipment byte must select the video buffers again, since the segments are chosen at that call.
 */
#include "screen/screen_primitives.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "support/headless_fixture.h"
#include "support/test_case.h"

namespace screen {
namespace {

using ScreenPrimitivesTest = support::HeadlessTest;

TEST_F(ScreenPrimitivesTest, PutCellWritesTheCornerCellsAtTheirOffsets) {
  PutCell(1, 1, 'A', 0x1E);
  PutCell(80, 25, 'Z', 0x4F);
  PutCell(80, 1, 'R', 0x21);
  PutCell(1, 25, 'L', 0x12);
  const auto& v = console.machine().video;
  EXPECT_EQ(v[0], 'A');
  EXPECT_EQ(v[1], 0x1E);
  // The offset is ((row - 1) * 80 + column - 1) * 2, so (80, 25) gives (1920 + 79) * 2 = 3998,
  // with the attribute one byte after.
  EXPECT_EQ(v[3998], 'Z');
  EXPECT_EQ(v[3999], 0x4F);
  EXPECT_EQ(v[158], 'R');
  EXPECT_EQ(v[159], 0x21);
  EXPECT_EQ(v[3840], 'L');
  EXPECT_EQ(v[3841], 0x12);
}

TEST_F(ScreenPrimitivesTest, CellsOffTheScreenAreDropped) {
  // Comparing the whole buffer catches writes that land elsewhere: by plain arithmetic (81, 1)
  // would be offset 160, the first cell of row 2.
  auto before = console.machine().video;
  PutCell(0, 1, 'x', 0x70);
  PutCell(81, 1, 'x', 0x70);
  PutCell(1, 26, 'x', 0x70);
  PutAttr(0, 0, 0x70);
  // The string starts two cells from the edge, so "a" and "b" are written and "c" is dropped, not
  // wrapped or written past the buffer.
  PutString(79, 25, 0x70, "abc");
  EXPECT_EQ(CharAt(79, 25), 'a');
  EXPECT_EQ(CharAt(80, 25), 'b');
  before[CellOffset(79, 25)] = 'a';
  before[CellOffset(79, 25) + 1] = 0x70;
  before[CellOffset(80, 25)] = 'b';
  before[CellOffset(80, 25) + 1] = 0x70;
  EXPECT_EQ(console.machine().video, before);
}

TEST_F(ScreenPrimitivesTest, PutAttrKeepsTheCharacter) {
  PutCell(10, 5, 'Q', 0x07);
  PutAttr(10, 5, 0x4E);
  EXPECT_EQ(CharAt(10, 5), 'Q');
  EXPECT_EQ(AttrAt(10, 5), 0x4E);
}

TEST_F(ScreenPrimitivesTest, PutStringWritesOneAttributeAndEmptyWritesNothing) {
  auto before = console.machine().video;
  PutString(5, 3, 0x1F, "");
  EXPECT_EQ(console.machine().video, before);
  PutString(5, 3, 0x1F, "hi\xFA");
  EXPECT_EQ(CharAt(5, 3), 'h');
  // CharAt returns an unsigned byte, so a character above 127 compares as 0xFA even where char is
  // signed.
  EXPECT_EQ(CharAt(7, 3), 0xFA);
  EXPECT_EQ(AttrAt(6, 3), 0x1F);
  EXPECT_EQ(CharAt(8, 3), ' ');
}

TEST_F(ScreenPrimitivesTest, OnlyTheEightyColumnColourSettingSelectsB800) {
  // The equipment word; whether a colour display, and the video segment.
  const support::TestCase<std::uint8_t, std::pair<bool, std::uint16_t>> cases[] = {
      {0x00, {false, 0xB000}, "bits 4-5 = 00b"},
      {0x10, {false, 0xB000}, "01b: 40x25 colour"},
      {0x20, {true, 0xB800}, "10b: 80x25 colour"},
      {0x30, {false, 0xB000}, "11b: monochrome"},
      {0xEF & 0xDF, {false, 0xB000}},
      {0x2F, {true, 0xB800}, "other bits do not matter"},
  };
  support::ForEachCase(cases, [&](std::uint8_t equipment, std::pair<bool, std::uint16_t> display) {
    console.machine().equipment = equipment;
    EXPECT_EQ(IsColourDisplay(), display.first);
    // Each segment variable is set by its own call, so both calls are repeated after the equipment
    // byte changes.
    SelectVideoBuffer();
    SelectRectVideoBuffer();
    EXPECT_EQ(VideoSegment, display.second);
    EXPECT_EQ(RectVideoSegment, display.second);
  });
}

TEST_F(ScreenPrimitivesTest, HideCursorTwiceLeavesRestoreHidden) {
  HideCursor();
  EXPECT_EQ(console.VideoGetCursorShape(), 0x2000);
  RestoreCursor();
  EXPECT_EQ(console.VideoGetCursorShape(), 0x0607);
  HideCursor();
  // The second call saves the shape it finds, already the hidden one, over the saved 0x0607.
  // Callers must therefore pair each hide with a restore to get the cursor back.
  HideCursor();
  RestoreCursor();
  EXPECT_EQ(console.VideoGetCursorShape(), 0x2000);
}

TEST_F(ScreenPrimitivesTest, WaitMsFormsTheMicrosecondsWithoutSixteenBitWrap) {
  // The second wait spans over a minute of virtual time, and this test has no use for its frames.
  console.SetRecordFrames(false);
  WaitMs(1);
  WaitMs(65535);
  ASSERT_EQ(console.waits().size(), 2u);
  EXPECT_EQ(console.waits()[0], 1000u);
  // 65535 * 1000 needs more than 16 bits; cut to 16 it would be 64536 microseconds, about 65 ms
  // instead of 65.5 s.
  EXPECT_EQ(console.waits()[1], 65'535'000u);
  EXPECT_EQ(console.Now(), 65'536'000'000LL);
}

// WaitRetrace returns at the start of a retrace: from the display period at
// the next one; from inside a retrace (also at its very start) at the next.
TEST_F(ScreenPrimitivesTest, WaitRetraceReturnsAtTheStartOfTheNextRetrace) {
  constexpr Nanos P = FrameClock::kPeriod;
  // From when, to when.
  const support::TestCase<Nanos, Nanos> cases[] = {
      {5 * P + P / 2, 6 * P, "display period"},
      {5 * P + FrameClock::kRetrace / 2, 6 * P, "middle of a retrace"},
      {5 * P, 6 * P, "exactly at a retrace start"},
      {6 * P - 1, 6 * P, "just before one"},
  };
  support::ForEachCase(cases, [](Nanos start, Nanos expected) {
    // Each case needs a clock that starts at 0, so it binds its own console for WaitRetrace to act
    // on.
    HeadlessConsole fresh;
    ConsoleBinding bound(fresh);
    fresh.Advance(start);
    WaitRetrace();
    EXPECT_EQ(fresh.Now(), expected);
    // Advance passes earlier retraces without counting them, so just the one waited for appears
    // here.
    EXPECT_EQ(fresh.retraceStarts(), 1);
  });
}

TEST_F(ScreenPrimitivesTest, WaitRetraceBackToBackWaitsOneFrameEach) {
  constexpr Nanos P = FrameClock::kPeriod;
  console.Advance(P / 3);
  for (int i = 1; i <= 5; ++i) {
    WaitRetrace();
    // The first wait starts a third into a frame and lasts the remaining two thirds; the later
    // ones start on a retrace and take a full frame.
    EXPECT_EQ(console.Now(), i * P);
  }
  EXPECT_EQ(console.retraceStarts(), 5);
}

TEST_F(ScreenPrimitivesTest, WaitRetraceReturnsOnAStatusThatNeverChanges) {
  // The retrace bit now never changes, so the routine has to give up by itself. The bound is
  // loose: two waits in under ten frames.
  console.machine().statusPortLive = false;
  WaitRetrace();
  WaitRetrace();
  EXPECT_LT(console.Now(), 10 * FrameClock::kPeriod);
  EXPECT_EQ(console.retraceStarts(), 0);
}

// The flash shows nothing for 50 ms, then dark grey, light grey, white and
// the caller's attribute, each 50 ms apart.
TEST_F(ScreenPrimitivesTest, FlashTextGoesThroughFourPhasesFiftyMillisecondsApart) {
  FlashText(10, 2, 0x0B, "hey");
  // Waits are recorded in microseconds: four of 50'000 make 200 ms, or 200'000'000 ns on the
  // clock.
  ASSERT_EQ(console.waits(), (std::vector<std::uint32_t>{50000, 50000, 50000, 50000}));
  EXPECT_EQ(console.Now(), 200'000'000);
  // Frames show the phase written before the wait they fall in.
  std::vector<int> seen;
  // Runs of frames with the same attribute are folded into one entry, and -1 stands for a frame
  // without the text.
  for (const Snapshot& f : console.frames()) {
    int attr = f.video[CellOffset(10, 2)] == 'h' ? f.video[CellOffset(10, 2) + 1] : -1;
    if (seen.empty() || seen.back() != attr) seen.push_back(attr);
  }
  // The caller's attribute is written after the last wait, so no frame shows it; the video bytes
  // are checked for it instead.
  EXPECT_EQ(seen, (std::vector<int>{-1, 0x08, 0x07, 0x0F}));
  for (int c = 10; c <= 12; ++c) EXPECT_EQ(AttrAt(c, 2), 0x0B);
  EXPECT_EQ(CharAt(12, 2), 'y');
}

TEST_F(ScreenPrimitivesTest, FlashOfAnEmptyTextStillWaitsFourTimes) {
  auto before = console.machine().video;
  FlashText(1, 1, 0x0B, "");
  // The pace is kept without any text, so an effect lasts as long with an empty line.
  EXPECT_EQ(console.waits().size(), 4u);
  EXPECT_EQ(console.machine().video, before);
}

TEST_F(ScreenPrimitivesTest, FlashCentredPlacesTextsByTheCentringRule) {
  // The text; the first and last columns it takes.
  const support::TestCase<const char*, std::pair<int, int>> cases[] = {
      {"x", {40, 40}},
      {"ab", {40, 41}},
      {"abc", {39, 41}},
      {".:Oo. vel^oth .oO:.", {31, 49}, "19 characters"},
      {"qel zentrik '97 v1.0 was coded for qel by", {20, 60}, "41"},
      {"0123456789012345678901234567890123456789", {21, 60}, "40"},
      {"01234567890123456789012345678901234567890123456789012345678901234567890123456789", {1, 80}},
  };
  support::ForEachCase(cases, [&](const char* chars, std::pair<int, int> columns) {
    auto [first, last] = columns;
    // Clears the text of the case before, so that every column outside the new text must be blank.
    console.SetTextMode(3);
    FlashCentred(7, 0x03, chars);
    PString text(chars);
    for (int col = 1; col <= 80; ++col) {
      bool inside = col >= first && col <= last;
      // Byte counts from 0 here, so the first column maps to the first character.
      ASSERT_EQ(CharAt(col, 7), inside ? text.Byte(col - first) : ' ') << "col " << col;
      ASSERT_EQ(AttrAt(col, 7), inside ? 0x03 : 0x07) << "col " << col;
    }
  });
}

}  // namespace
}  // namespace screen
