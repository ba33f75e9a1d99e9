// Waits keep time: a BIOS wait that follows another with only screen
// writes between ends its length after the previous deadline, so the time a
// backend takes to show a picture or to wake up does not pile up over the
// steps of an effect. Busy time is simulated with the virtual clock.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "screen/console.h"
#include "support/headless_fixture.h"

namespace screen {
namespace {

constexpr Nanos kMs = 1'000'000;

class WaitChainTest : public support::HeadlessTest {
 protected:
  void Draw(std::uint8_t glyph) { console.machine().video[CellOffset(40, 12)] = glyph; }
};

TEST_F(WaitChainTest, StepsOfAnEffectEndOnTheirOwnBeatHoweverLongEachPictureTook) {
  console.Wait(50'000);  // the first step counts from when it was asked
  const Nanos start = console.Now();
  for (int step = 1; step <= 4; ++step) {
    Draw(static_cast<std::uint8_t>('0' + step));
    console.PlaceCursor(step, 4);
    console.OutPort(kPortDacWriteIndex, 1);
    console.OutPort(kPortDacData, 10);
    console.Advance(3 * kMs + step * kMs / 4);  // showing and waking took this long
    console.Wait(50'000);
    EXPECT_EQ(console.Now() - start, step * 50 * kMs) << "step " << step;
  }
}

TEST_F(WaitChainTest, AKeyOrStatusOperationBetweenStartsTheNextWaitFromItsOwnMoment) {
  struct Case {
    const char* between;
    std::function<void(HeadlessConsole&)> operation;
  };
  const Case cases[] = {
      {"a key check", [](HeadlessConsole& c) { c.KeyAvailable(); }},
      {"a status read", [](HeadlessConsole& c) { c.InPort(kPortInputStatus); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.between);
    console.Wait(50'000);
    console.Advance(3 * kMs);
    c.operation(console);
    const Nanos asked = console.Now();
    console.Wait(50'000);
    EXPECT_EQ(console.Now(), asked + 50 * kMs);
  }
}

TEST_F(WaitChainTest, AWaitAskedForAFrameOrMoreAfterTheLastDeadlineStartsAfresh) {
  console.Wait(50'000);
  Nanos deadline = console.Now();
  console.Advance(FrameClock::kPeriod - 1);  // late, but less than a frame: the beat holds
  console.Wait(50'000);
  EXPECT_EQ(console.Now(), deadline + 50 * kMs);
  deadline = console.Now();
  console.Advance(FrameClock::kPeriod);  // the program was busy a whole frame
  console.Wait(50'000);
  EXPECT_EQ(console.Now(), deadline + FrameClock::kPeriod + 50 * kMs);
  deadline = console.Now();
  console.Advance(80 * kMs);  // busy for longer than the wait itself
  console.Wait(50'000);
  EXPECT_EQ(console.Now(), deadline + 130 * kMs);
}

}  // namespace
}  // namespace screen
