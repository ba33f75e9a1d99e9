// What paces itself by the vertical retrace takes as long on the
// monochrome adapter, whose colour status port no adapter drives, as on
// the colour one.

#include <gtest/gtest.h>

#include "screen/machine.h"
#include "screen/palette.h"
#include "screen/screen_primitives.h"
#include "support/headless_fixture.h"

namespace screen {
namespace {

class RetracePacingTest : public support::HeadlessTest {
 protected:
  Nanos FadeTime(bool statusPortLive) {
    console.machine().statusPortLive = statusPortLive;
    Nanos start = console.Now();
    FadeToBlack();
    return console.Now() - start;
  }
};

TEST_F(RetracePacingTest, AFadeWithoutAStatusPortTakesAsLongAsWithOne) {
  console.Advance(FrameClock::kPeriod / 3);
  Nanos live = FadeTime(true);
  console.SetTextMode(3);
  Nanos floating = FadeTime(false);
  // 64 passes, a frame each.
  EXPECT_NEAR(live, 64 * FrameClock::kPeriod, FrameClock::kPeriod);
  EXPECT_NEAR(floating, live, 2 * FrameClock::kPeriod);
}

TEST_F(RetracePacingTest, AWaitWithoutAStatusPortLastsAFrame) {
  console.machine().statusPortLive = false;
  for (int i = 1; i <= 3; ++i) {
    Nanos start = console.Now();
    WaitRetrace();
    EXPECT_NEAR(console.Now() - start, FrameClock::kPeriod, FrameClock::kPeriod / 10) << i;
  }
  EXPECT_EQ(console.retraceStarts(), 0);
}

}  // namespace
}  // namespace screen
