/*
 * Exercises the palette routines on the headless console, checking single DAC entries and the fade
 * to black. The fade is judged from the frames the console records, its count of retrace starts
 * and its virtual clock.
 */
#include "screen/palette.h"

#include <gtest/gtest.h>

#include "support/headless_fixture.h"

namespace screen {
namespace {

using PaletteTest = support::HeadlessTest;

TEST_F(PaletteTest, SetThenGetGoesThroughThePorts) {
  SetDacEntry(200, 10, 20, 30);
  std::uint8_t r = 0, g = 0, b = 0;
  GetDacEntry(200, r, g, b);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(g, 20);
  EXPECT_EQ(b, 30);
  EXPECT_EQ(console.machine().dac.entries[200], (Rgb{10, 20, 30}));
  // The neighbour must keep its standard value, as the DAC index moves on after the third
  // component.
  EXPECT_EQ(console.machine().dac.entries[201], StandardVgaPalette()[201]);
}

// Frame k of the record is scanned out as pass k's retrace wait returns, so
// it shows the palette after k passes.
TEST_F(PaletteTest, FadeLowersEveryComponentInLockstep) {
  // Each pass takes one from every component above zero: 32 is gone after 32 passes and 63 after
  // 63, so the 64th pass changes nothing.
  SetDacEntry(3, 63, 32, 0);
  SetDacEntry(9, 0, 0, 0);
  FadeToBlack();
  const auto& frames = console.frames();
  ASSERT_EQ(frames.size(), 64u);
  EXPECT_EQ(frames[0].dac[3], (Rgb{62, 31, 0}));
  EXPECT_EQ(frames[31].dac[3], (Rgb{31, 0, 0}));  // after 32 passes
  EXPECT_EQ(frames[61].dac[3], (Rgb{1, 0, 0}));
  EXPECT_EQ(frames[62].dac[3], (Rgb{0, 0, 0}));  // after 63 passes
  for (const Snapshot& f : frames) ASSERT_EQ(f.dac[9], (Rgb{0, 0, 0})) << "no wrap below zero";
  for (int i = 0; i < 256; ++i) EXPECT_EQ(console.machine().dac.entries[i], (Rgb{0, 0, 0})) << i;
}

TEST_F(PaletteTest, FadeOfABlackPaletteStillTakesSixtyFourRetraceWaits) {
  for (int i = 0; i < 256; ++i) SetDacEntry(static_cast<std::uint8_t>(i), 0, 0, 0);
  FadeToBlack();
  EXPECT_EQ(console.retraceStarts(), 64);
  EXPECT_EQ(console.frames().size(), 64u);
  // The fade has no early exit for black, so its length does not depend on the picture.
  EXPECT_EQ(console.Now(), 64 * FrameClock::kPeriod);
}

TEST_F(PaletteTest, SetTextModeBringsThePaletteBackAfterTheFade) {
  FadeToBlack();
  console.SetTextMode(3);
  EXPECT_EQ(console.machine().dac.entries, StandardVgaPalette());
}

}  // namespace
}  // namespace screen
