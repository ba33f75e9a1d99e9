/*
 * Drives the emulated console through its calls and port operations, then checks the machine state
 * behind it: video bytes, cursor, DAC entries and the virtual clock. The fixture supplies the
 * console for most tests, while the adapter test builds its own because the adapter is a
 * construction setting. The end of a program arrives as a ProgramExit exception, so tests catch it
 * and read its code. Times are in nanoseconds of virtual time and are compared exactly.
 */
#include "screen/console.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "screen/headless_console.h"
#include "support/headless_fixture.h"

namespace screen {
namespace {

using ConsoleTest = support::HeadlessTest;

TEST_F(ConsoleTest, SetTextModeClearsCellsResetsCursorAndPalette) {
  // Video, cursor shape and one palette entry are spoiled first, so a mode set that skipped any of
  // them would leave a trace.
  console.machine().video.fill(0xAB);
  console.VideoSetCursorShape(kHiddenCursorShape);
  console.machine().dac.entries[7] = Rgb{1, 2, 3};
  console.SetTextMode(3);
  // A cell is two bytes, character then attribute, hence the step of 2. A cleared cell is a space
  // in light grey on black.
  for (int i = 0; i < kVideoBytes; i += 2) {
    ASSERT_EQ(console.machine().video[i], ' ');
    ASSERT_EQ(console.machine().video[i + 1], 0x07);
  }
  EXPECT_EQ(console.VideoGetCursorShape(), 0x0607);
  EXPECT_EQ(console.machine().dac.entries[7], (Rgb{42, 42, 42}));
}

TEST_F(ConsoleTest, BothSegmentsNameTheSameVideoMemory) {
  // Code that picks its segment by the adapter therefore reaches the same bytes whichever one it
  // picks.
  EXPECT_EQ(console.VideoMemory(0xB800), console.VideoMemory(0xB000));
  EXPECT_EQ(console.VideoMemory(0xB800), console.machine().video.data());
}

TEST_F(ConsoleTest, PlaceCursorIgnoresPositionsOffTheScreen) {
  // Starts from the last valid cell, so a refused move stays distinct from a clamped one: clamping
  // (81, 1) would give (80, 1), not (80, 25).
  console.PlaceCursor(80, 25);
  struct Case {
    int column, row;
  };
  for (Case c : {Case{0, 1}, Case{81, 1}, Case{1, 0}, Case{1, 26}, Case{-3, 5}}) {
    console.PlaceCursor(c.column, c.row);
    EXPECT_EQ(console.machine().cursor.column, 80) << c.column << "," << c.row;
    EXPECT_EQ(console.machine().cursor.row, 25) << c.column << "," << c.row;
  }
  // Positions count from 1, so column 1 is valid, and earlier refusals must not stop later moves.
  console.PlaceCursor(1, 4);
  EXPECT_EQ(console.machine().cursor.column, 1);
  EXPECT_EQ(console.machine().cursor.row, 4);
}

// The standard palette as the sixteen text colours see it.
TEST_F(ConsoleTest, TextColoursReachTheDacThroughTheAttributeController) {
  struct Case {
    int colour;
    std::uint8_t dacIndex;
    Rgb rgb;
  };
  // The DAC index is not the colour number throughout: brown, 6, goes to entry 20, and the bright
  // colours listed lie 48 above their number, as 8 goes to 56. Components are 6-bit, 0 to 63.
  const Case cases[] = {
      {0, 0, {0, 0, 0}},     {1, 1, {0, 0, 42}},     {4, 4, {42, 0, 0}},
      {6, 20, {42, 21, 0}},  {7, 7, {42, 42, 42}},   {8, 56, {21, 21, 21}},
      {9, 57, {21, 21, 63}}, {14, 62, {63, 63, 21}}, {15, 63, {63, 63, 63}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DacIndexOfColour(c.colour), c.dacIndex) << c.colour;
    EXPECT_EQ(console.machine().dac.entries[c.dacIndex], c.rgb) << c.colour;
  }
}

TEST_F(ConsoleTest, DacWriteTakesThreeDataWritesAndMovesTheIndexOn) {
  console.OutPort(kPortDacWriteIndex, 10);
  console.OutPort(kPortDacData, 1);
  console.OutPort(kPortDacData, 2);
  // Red and green have been sent but are held back, so entry 10 still has its standard value.
  EXPECT_EQ(console.machine().dac.entries[10], (Rgb{0, 42, 21})) << "entry changes only after blue";
  console.OutPort(kPortDacData, 3);
  console.OutPort(kPortDacData, 0xFF);  // red of entry 11, masked to 6 bits
  console.OutPort(kPortDacData, 4);
  console.OutPort(kPortDacData, 5);
  EXPECT_EQ(console.machine().dac.entries[10], (Rgb{1, 2, 3}));
  EXPECT_EQ(console.machine().dac.entries[11], (Rgb{63, 4, 5}));

  // Reading has its own index port and also moves on after three components, so six reads cover
  // entries 10 and 11. The fourth returns 63, the masked value that was stored.
  console.OutPort(kPortDacReadIndex, 10);
  std::uint8_t read[6];
  for (std::uint8_t& v : read) v = console.InPort(kPortDacData);
  EXPECT_EQ(read[0], 1);
  EXPECT_EQ(read[2], 3);
  EXPECT_EQ(read[3], 63);
  EXPECT_EQ(read[5], 5);
}

TEST_F(ConsoleTest, ExtendedKeysReadAsZeroThenTheScanCode) {
  console.PushKeys("a");
  console.PushExtendedKey(72);
  EXPECT_TRUE(console.KeyAvailable());
  EXPECT_EQ(console.NextKey(), 'a');
  // The zero marks an extended key, so a caller must read once more to learn which key it was.
  EXPECT_EQ(console.NextKey(), 0);
  EXPECT_EQ(console.NextKey(), 72);
  EXPECT_FALSE(console.KeyAvailable());
  // With nothing queued or scheduled, the read throws instead of waiting for a key that cannot
  // come.
  EXPECT_THROW(console.NextKey(), KeysExhausted);
}

TEST_F(ConsoleTest, WaitingForAKeySleepsUntilItArrives) {
  console.ScheduleKeys(2'000'000'000, "x");
  EXPECT_FALSE(console.KeyAvailable());
  EXPECT_EQ(console.NextKey(), 'x');
  // The clock jumps to the scheduled arrival, 2 s, and no further.
  EXPECT_EQ(console.Now(), 2'000'000'000);
}

TEST_F(ConsoleTest, RunTimeErrorReportsAndEndsWithItsNumber) {
  try {
    console.RunTimeError(203);
    FAIL() << "RunTimeError returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 203);
  }
  // The match is exact, so the report holds the number on one line and nothing else. The second
  // call below replaces it, with its extra text after the number.
  EXPECT_EQ(console.lastReport(), "Runtime error 203\n");
  try {
    console.RunTimeError(5, "ans_app.qel: Permission denied\n");
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 5);
  }
  EXPECT_EQ(console.lastReport(), "Runtime error 5\nans_app.qel: Permission denied\n");
}

TEST_F(ConsoleTest, EndSignalRunsTheHookOnceThenEnds) {
  static int calls;
  // The static outlives the test, so it is zeroed here for runs that repeat the test in one
  // process.
  calls = 0;
  console.SetEndHook([] { ++calls; });
  try {
    console.SimulateEndSignal(1);
  } catch (const ProgramExit& e) {
    // The exit code is 128 plus the signal number: 128 + 1 = 129.
    EXPECT_EQ(e.code, 129);
  }
  EXPECT_EQ(calls, 1);
  EXPECT_THROW(console.SimulateEndSignal(15), ProgramExit);
  EXPECT_EQ(calls, 1) << "a second signal while ending does not save again";
}

// A scripted user types when the program waits for a key, and only then:
// the hooks run around sleeps with no deadline, never around timed ones.
TEST_F(ConsoleTest, KeyWaitHooksRunAroundEveryWaitForAKeyAlone) {
  std::vector<Nanos> before, after;
  console.OnKeyWait(
      [&] {
        before.push_back(console.Now());
        // The hook supplies the key that ends the very wait it precedes, 1 ms later.
        console.ScheduleKeys(console.Now() + 1'000'000, "k");
      },
      [&] { after.push_back(console.Now()); });
  // Wait takes microseconds while the clock counts nanoseconds: 5'000 becomes 5'000'000.
  console.Wait(5'000);
  EXPECT_TRUE(before.empty()) << "a timed wait is no wait for a key";
  EXPECT_EQ(console.NextKey(), 'k');
  EXPECT_EQ(console.NextKey(), 'k');
  ASSERT_EQ(before.size(), 2u);
  ASSERT_EQ(after.size(), 2u);
  // The first wait runs from 5 to 6 ms and the second from 6 to 7 ms, since reading a key takes no
  // virtual time itself.
  EXPECT_EQ(before[0], 5'000'000);
  EXPECT_EQ(after[0], 6'000'000);
  EXPECT_EQ(before[1], after[0]);
  EXPECT_EQ(after[1], 7'000'000);
}

// The terminal hangs up at a set moment: a program waiting for a key is
// woken for it and ends as a hang-up does.
TEST_F(ConsoleTest, AnEndRequestedForLaterWakesAWaitForAKeyThen) {
  console.RequestEndAt(3'000'000'000, kHangUpSignal);
  // The pending end does not count as a key.
  EXPECT_FALSE(console.KeyAvailable());
  try {
    console.WaitForKey();
    FAIL() << "the wait outlived the hang-up";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 128 + kHangUpSignal);
  }
  EXPECT_EQ(console.Now(), 3'000'000'000);
}

// The adapter is fixed when the console is made: the equipment byte names
// it, and only the colour adapter's status port answers.
TEST(ConsoleMachineTest, TheAdapterGivenAtTheStartIsTheOneTheProgramFinds) {
  struct Case {
    DisplayAdapter adapter;
    std::uint8_t equipment;
    bool statusAnswers;
  };
  for (Case c : {Case{DisplayAdapter::Colour, kEquipmentColour80, true},
                 Case{DisplayAdapter::Monochrome, kEquipmentMono, false}}) {
    Console console(std::make_unique<HeadlessBackend>(), MachineConfig{.adapter = c.adapter});
    EXPECT_EQ(console.EquipmentByte(), c.equipment);
    // At time 0 the retrace runs; the second read sleeps to its end.
    std::uint8_t first = console.InPort(kPortInputStatus);
    std::uint8_t second = console.InPort(kPortInputStatus);
    if (c.statusAnswers) {
      EXPECT_EQ(first, kStatusRetraceBit);
      EXPECT_EQ(second, 0);
      // The clock moved from 0 just to the end of the retrace, not a whole frame.
      EXPECT_EQ(console.Now(), FrameClock::kRetrace);
    } else {
      // An undriven port reads as all ones both times, so a loop waiting for the retrace bit to
      // change would never see it do so.
      EXPECT_EQ(first, 0xFF);
      EXPECT_EQ(second, 0xFF);
    }
  }
}

}  // namespace
}  // namespace screen
