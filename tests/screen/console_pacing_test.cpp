// The console core's pacing rules (console_pacing.cpp), checked through what
// any backend sees: the pictures handed to Show, the sleeps asked of Await,
// the clock, and the ends. The headless console's virtual clock makes every
// moment exact.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "screen/console.h"
#include "screen/key_queue.h"
#include "support/headless_fixture.h"

namespace screen {
namespace {

// Frame n runs from n * P up to (n + 1) * P and opens with the retrace, which lasts kRetrace; the
// edges expected of the status reads below follow from this.
constexpr Nanos P = FrameClock::kPeriod;

class ConsolePacingTest : public support::HeadlessTest {
 protected:
  // Something on the screen differs from what was shown.
  void Change(std::uint8_t glyph = 'x') { console.machine().video[CellOffset(40, 12)] = glyph; }
  // Needs a picture to have been shown, as back() of an empty list is undefined; the tests assert
  // the number of pictures first.
  std::uint8_t ShownGlyph() const { return console.shown().back().video[CellOffset(40, 12)]; }
  // A console operation that neither waits nor polls.
  void Operate() { console.PlaceCursor(1, 1); }
  // Moves the clock to `fraction` of the way into frame `frame`.
  void GoTo(std::int64_t frame, double fraction = 0.5) {
    // Advance takes a length, not a moment, so the present time is subtracted. GoTo(1) aims at 1.5
    // * P and GoTo(2, 0.25) at 2.25 * P; the target must not lie behind the clock.
    console.Advance(frame * P + static_cast<Nanos>(P * fraction) - console.Now());
  }
};

TEST_F(ConsolePacingTest, AFrameIsShownAtTheFirstOperationAfterARetraceInWhichSomethingChanged) {
  Change('a');
  GoTo(1);
  EXPECT_TRUE(console.shown().empty()) << "the clock alone shows nothing";
  Operate();
  ASSERT_EQ(console.shown().size(), 1u);
  EXPECT_EQ(console.shown()[0].frame, 1);
  EXPECT_EQ(ShownGlyph(), 'a');

  // Frame 1 has had its picture with 'a', so 'b' has to wait although an operation follows at
  // once.
  Change('b');
  Operate();
  EXPECT_EQ(console.shown().size(), 1u) << "at most one picture a frame";

  GoTo(2);
  Operate();
  ASSERT_EQ(console.shown().size(), 2u) << "the change made in frame 1 shows in frame 2";
  EXPECT_EQ(ShownGlyph(), 'b');

  GoTo(3);
  Operate();
  EXPECT_EQ(console.shown().size(), 2u) << "nothing changed: nothing shown";
}

TEST_F(ConsolePacingTest, WhatWasDrawnIsShownBeforeEveryBlock) {
  struct Case {
    const char* name;
    std::function<void(HeadlessConsole&)> block;
  };
  const Case cases[] = {
      {"NextKey", [](HeadlessConsole& c) { c.NextKey(); }},
      {"WaitForKey", [](HeadlessConsole& c) { c.WaitForKey(); }},
      {"Wait", [](HeadlessConsole& c) { c.Wait(30'000); }},
      {"a polling loop",
       [](HeadlessConsole& c) {
         // The loop ends because a repeated empty poll sleeps, which moves the virtual clock on
         // towards the key at 5 * P.
         while (!c.KeyAvailable()) {
         }
       }},
      {"a status read that sleeps",
       [](HeadlessConsole& c) {
         c.InPort(kPortInputStatus);
         c.InPort(kPortInputStatus);
       }},
  };
  for (const Case& c : cases) {
    HeadlessConsole fresh;
    ConsoleBinding bound(fresh);
    fresh.Advance(P / 2);
    // This operation comes before the change, and 'z' is then written straight into video memory,
    // so a first picture holding 'z' can come only from the block under test.
    fresh.PlaceCursor(1, 1);
    // Ends the three cases that wait for a key; Wait and the status reads end by the clock.
    fresh.ScheduleKeys(5 * P, "k");
    fresh.machine().video[0] = 'z';
    const Nanos before = fresh.Now();
    c.block(fresh);
    ASSERT_FALSE(fresh.shown().empty()) << c.name;
    EXPECT_EQ(fresh.shown()[0].frame, 0) << c.name << ": shown at once";
    EXPECT_EQ(fresh.shown()[0].video[0], 'z') << c.name;
    EXPECT_GT(fresh.Now(), before) << c.name << " did not block";
  }
}

TEST_F(ConsolePacingTest, ATimedSleepInAFrameAlreadyShownShowsAtTheNextRetrace) {
  GoTo(1);
  Change('a');
  Operate();
  ASSERT_EQ(console.shown().size(), 1u);
  Change('b');
  console.Wait(2'000);  // within frame 1
  EXPECT_EQ(console.shown().size(), 1u) << "a second picture in frame 1";
  // Wait counts in microseconds. This one crosses 2 * P, and the picture must carry frame 2: it is
  // shown at that retrace, during the sleep, not when the wait is over.
  console.Wait(30'000);  // past the next retrace
  ASSERT_EQ(console.shown().size(), 2u);
  EXPECT_EQ(console.shown()[1].frame, 2);
  EXPECT_EQ(ShownGlyph(), 'b');
}

// The exception to one picture a frame: a wait for a key may last for ever, so the user must see
// what was drawn before it starts. The key comes at 1.6 * P, so frame 1 proves that the picture
// did not wait for the retrace at 2 * P.
TEST_F(ConsolePacingTest, AWaitForAKeyShowsAtOnceEvenInAFrameAlreadyShown) {
  GoTo(1);
  Change('a');
  Operate();
  ASSERT_EQ(console.shown().size(), 1u);
  Change('b');
  console.ScheduleKeys(console.Now() + P / 10, "k");  // still in frame 1
  console.NextKey();
  ASSERT_EQ(console.shown().size(), 2u);
  EXPECT_EQ(console.shown()[1].frame, 1);
  EXPECT_EQ(ShownGlyph(), 'b');
}

TEST_F(ConsolePacingTest, ARepeatedStatusReadSleepsUntilTheNextEdge) {
  struct Case {
    const char* name;
    Nanos at;
    Nanos edge;
  };
  // From 3.5 * P the next edge is the retrace start at 4 * P; within the retrace it is the
  // retrace's end. The moment 3 * P already belongs to the retrace, so the sleep from there runs
  // to its end too.
  const Case cases[] = {
      {"in the display period", 3 * P + P / 2, 4 * P},
      {"in the retrace", 3 * P + FrameClock::kRetrace / 2, 3 * P + FrameClock::kRetrace},
      {"at a retrace start", 3 * P, 3 * P + FrameClock::kRetrace},
  };
  for (const Case& c : cases) {
    HeadlessConsole fresh;
    fresh.Advance(c.at);
    const std::uint8_t first = fresh.InPort(kPortInputStatus);
    EXPECT_EQ(fresh.Now(), c.at) << c.name << ": the first read does not sleep";
    const std::uint8_t second = fresh.InPort(kPortInputStatus);
    EXPECT_EQ(fresh.Now(), c.edge) << c.name;
    EXPECT_NE(first, second) << c.name << ": the read after the sleep sees the edge";
    const Nanos after = fresh.Now();
    // A whole period later the clock stands at the same place in the next frame, where the status
    // reads the same. That the read does not sleep shows that the interval counts, not a repeated
    // value.
    fresh.Advance(P);  // into another interval
    const Nanos later = fresh.Now();
    fresh.InPort(kPortInputStatus);
    EXPECT_EQ(fresh.Now(), later) << c.name << ": a read in a new interval does not sleep";
    EXPECT_GT(later, after);
  }
}

TEST_F(ConsolePacingTest, AnEmptyPollRightAfterAnotherSleepsUntilTheNextFrameOrAKey) {
  GoTo(2, 0.25);
  const Nanos start = console.Now();
  EXPECT_FALSE(console.KeyAvailable());
  EXPECT_EQ(console.Now(), start) << "one poll never waits";
  EXPECT_FALSE(console.KeyAvailable());
  EXPECT_EQ(console.Now(), 3 * P) << "a polling loop sleeps to the next retrace start";

  // Breaks the row of polls, so the next empty poll counts as a first one again and the poll after
  // it, at the scheduled key, is the one that sleeps.
  Operate();
  const Nanos afterOperation = console.Now();
  EXPECT_FALSE(console.KeyAvailable());
  EXPECT_EQ(console.Now(), afterOperation) << "an operation between polls: no loop";

  console.ScheduleKeys(3 * P + P / 3, "k");
  EXPECT_TRUE(console.KeyAvailable());
  EXPECT_EQ(console.Now(), 3 * P + P / 3) << "the sleep ends when the key comes";
  EXPECT_EQ(console.NextKey(), 'k');
}

// The points at which an end request is acted on, and operations that are
// not among them.
TEST_F(ConsolePacingTest, AnEndRequestIsActedOnAtTheDefinedPointsOnly) {
  // Static, so that the hook, a lambda without captures, can reach it.
  static int hookCalls;
  struct Case {
    const char* name;
    std::function<void(HeadlessConsole&)> point;
  };
  const Case points[] = {
      {"KeyAvailable", [](HeadlessConsole& c) { c.KeyAvailable(); }},
      {"NextKey", [](HeadlessConsole& c) { c.NextKey(); }},
      {"WaitForKey", [](HeadlessConsole& c) { c.WaitForKey(); }},
      {"Wait", [](HeadlessConsole& c) { c.Wait(1'000); }},
      {"a status read that sleeps",
       [](HeadlessConsole& c) {
         c.InPort(kPortInputStatus);
         c.InPort(kPortInputStatus);
       }},
  };
  for (const Case& c : points) {
    HeadlessConsole fresh;
    ConsoleBinding bound(fresh);
    hookCalls = 0;
    fresh.SetEndHook([] { ++hookCalls; });
    // With a key waiting, the points have something to return, yet the end request must still win
    // over it.
    fresh.PushKeys("k");
    fresh.RequestEnd(kTerminateSignal);
    // None of these may run the end hook in the middle of the program.
    fresh.SetTextMode(3);
    fresh.PlaceCursor(2, 2);
    fresh.VideoSetCursorShape(kHiddenCursorShape);
    fresh.OutPort(kPortDacWriteIndex, 1);
    fresh.InPort(kPortDacData);
    // A single status read does not sleep and so is no point to end at; a second one in the same
    // interval would be.
    fresh.InPort(kPortInputStatus);
    ASSERT_EQ(hookCalls, 0) << c.name;
    // Stays -1 if the point returns without ending the run, which then fails the check of the
    // code.
    int code = -1;
    try {
      c.point(fresh);
    } catch (const ProgramExit& exit) {
      code = exit.code;
    }
    EXPECT_EQ(code, 128 + kTerminateSignal) << c.name;
    EXPECT_EQ(hookCalls, 1) << c.name;
  }
}

// Closing the input does not drop what was typed before: the end comes when a wait finds no key
// left and none can come any more. The code is 128 plus the signal's number, as for a real
// hang-up.
TEST_F(ConsolePacingTest, WithNoInputToComeAWaitForAKeyEndsTheRunAsAHangUp) {
  static int hookCalls;
  hookCalls = 0;
  console.SetEndHook([] { ++hookCalls; });
  console.PushKeys("ab");
  console.CloseInput();
  EXPECT_EQ(console.NextKey(), 'a');
  EXPECT_EQ(console.NextKey(), 'b') << "the keys that came are still read";
  EXPECT_EQ(hookCalls, 0);
  try {
    console.NextKey();
    FAIL() << "NextKey returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 128 + kHangUpSignal);
  }
  EXPECT_EQ(hookCalls, 1);
}

TEST_F(ConsolePacingTest, TheLastPictureIsShownWhenTheRunEnds) {
  struct Case {
    const char* name;
    std::function<void(HeadlessConsole&)> end;
  };
  const Case ends[] = {
      {"ExitProgram", [](HeadlessConsole& c) { c.ExitProgram(0); }},
      {"RunTimeError", [](HeadlessConsole& c) { c.RunTimeError(5); }},
      {"an end request",
       [](HeadlessConsole& c) {
         c.RequestEnd(kHangUpSignal);
         c.KeyAvailable();
       }},
  };
  for (const Case& c : ends) {
    HeadlessConsole fresh;
    ConsoleBinding bound(fresh);
    fresh.PlaceCursor(1, 1);
    // No time passes between this change and the end, so no retrace brings it to the screen; the
    // end itself has to show it, and just once.
    fresh.machine().video[0] = 'q';
    EXPECT_THROW(c.end(fresh), ProgramExit) << c.name;
    ASSERT_EQ(fresh.shown().size(), 1u) << c.name;
    EXPECT_EQ(fresh.shown()[0].video[0], 'q') << c.name;
  }
}

TEST_F(ConsolePacingTest, AReportedRedrawShowsTheWholePictureAgainAtOnce) {
  GoTo(1);
  Change('a');
  Operate();
  ASSERT_EQ(console.shown().size(), 1u);
  // The request is only noted here. The operation after it leaves it alone and the poll acts on
  // it, although frame 1 has had its picture and nothing has changed.
  console.RequestRedraw();
  Operate();
  EXPECT_EQ(console.shown().size(), 1u) << "not in the middle of an operation";
  console.KeyAvailable();
  ASSERT_EQ(console.shown().size(), 2u) << "unchanged, but shown again";
  EXPECT_EQ(console.shown()[1].frame, 1);
  EXPECT_EQ(ShownGlyph(), 'a');
}

TEST_F(ConsolePacingTest,
       APictureTheBackendCannotTakeIsOfferedWhenItCanTakeMoreWithNoWakeUpsBetween) {
  GoTo(1);
  Change('a');
  // The refusal lasts from 1.5 * P to 5.25 * P, over the retraces at 2 to 5 * P. Frame 5 had no
  // picture yet, so 'a' is shown as soon as the link is free.
  console.RefuseShowsUntil(5 * P + P / 4);
  // The wait's 100'000 microseconds in nanoseconds.
  const Nanos end = console.Now() + 100'000'000;
  const std::size_t before = console.sleeps().size();
  console.Wait(100'000);
  ASSERT_EQ(console.shown().size(), 1u);
  EXPECT_EQ(console.shown()[0].frame, 5) << "offered when the link freed, not at a retrace";
  EXPECT_EQ(ShownGlyph(), 'a');
  // Two sleeps: one asked to last to the end of the wait but cut short at 5.25 * P when the link
  // freed, and one from there on. A wake-up at each retrace would add more.
  ASSERT_EQ(console.sleeps().size(), before + 2);
  EXPECT_EQ(console.sleeps()[before].until, end) << "the stalled link asks for no wake-up";
  EXPECT_EQ(console.sleeps()[before + 1].from, 5 * P + P / 4);
}

TEST_F(ConsolePacingTest, APictureRefusedInAFrameAlreadyShownWaitsForTheNextRetraceFirst) {
  GoTo(1);
  Change('a');
  Operate();
  ASSERT_EQ(console.shown().size(), 1u);
  Change('b');
  // The link is free again at 1.75 * P, still in frame 1. As that frame has had 'a', the first
  // sleep is asked to last to 2 * P, where 'b' is shown.
  console.RefuseShowsUntil(1 * P + 3 * P / 4);
  console.ScheduleKeys(6 * P, "k");
  const std::size_t before = console.sleeps().size();
  console.WaitForKey();
  ASSERT_EQ(console.shown().size(), 2u);
  EXPECT_EQ(console.shown()[1].frame, 2) << "one picture a frame, even when the link frees";
  EXPECT_EQ(ShownGlyph(), 'b');
  ASSERT_GE(console.sleeps().size(), before + 1);
  EXPECT_EQ(console.sleeps()[before].until, 2 * P);
}

TEST_F(ConsolePacingTest, ALinkStalledOverManyFramesCostsOneWakeUpAtMost) {
  GoTo(1);
  Change('a');
  Operate();
  Change('b');
  // At 2 * P the link still refuses 'b', so from then on the console waits for the link instead of
  // the retraces; the picture goes out at 4.5 * P, in frame 4.
  console.RefuseShowsUntil(4 * P + P / 2);
  console.ScheduleKeys(6 * P, "k");
  const std::size_t before = console.sleeps().size();
  console.WaitForKey();
  ASSERT_EQ(console.shown().size(), 2u);
  EXPECT_EQ(console.shown()[1].frame, 4);
  EXPECT_EQ(ShownGlyph(), 'b');
  // The retrace after the shown frame, then the link freeing, then the key.
  ASSERT_EQ(console.sleeps().size(), before + 3);
  EXPECT_EQ(console.sleeps()[before].until, 2 * P);
  // The largest time means no time limit: a wait for a key has no end of its own, so the link or a
  // key has to break this sleep.
  EXPECT_EQ(console.sleeps()[before + 1].until, std::numeric_limits<Nanos>::max());
  EXPECT_EQ(console.sleeps()[before + 2].from, 4 * P + P / 2);
}

// A paste far larger than the type-ahead buffer.
std::string Flood(std::size_t bytes) {
  std::string flood(bytes, ' ');
  // The letters run in order and start again after 26, so a lost, doubled or swapped byte shows in
  // the comparison.
  for (std::size_t i = 0; i < bytes; ++i) flood[i] = static_cast<char>('a' + i % 26);
  return flood;
}

TEST_F(ConsolePacingTest, TypedAheadInputBeyondTheBoundWaitsAtItsSourceAndNothingIsLost) {
  const std::string flood = Flood(3 * kTypeAheadBytes + 17);
  console.PushKeys(flood);
  console.ScheduleKeys(P, "\x1b");
  EXPECT_EQ(console.machine().keys.size(), kTypeAheadBytes);
  // Of the flood, 2 * kTypeAheadBytes + 17 bytes stay at the source. The one more is the Esc,
  // which counts as pending although its time has not come.
  EXPECT_EQ(console.PendingInput(), flood.size() - kTypeAheadBytes + 1);

  console.Wait(50'000);  // the Esc arrives meanwhile, behind the rest
  EXPECT_EQ(console.machine().keys.size(), kTypeAheadBytes);
  for (const HeadlessConsole::Sleep& s : console.sleeps()) {
    EXPECT_FALSE(s.wakeOnInput) << "a full buffer takes no input, so no input may wake the sleep";
  }

  std::string read;
  // Each NextKey makes room for a byte that a later one fetches, so the whole flood passes through
  // the buffer in order without overfilling it.
  while (read.size() < flood.size()) {
    read.push_back(static_cast<char>(console.NextKey()));
    ASSERT_LE(console.machine().keys.size(), kTypeAheadBytes);
  }
  EXPECT_EQ(read, flood);
  EXPECT_EQ(console.NextKey(), 0x1b) << "Esc comes as soon as its turn does";
  EXPECT_EQ(console.PendingInput(), 0u);
}

TEST_F(ConsolePacingTest, RoomInTheBufferIsFilledFromTheSourceAtTheNextKeyOperation) {
  console.PushKeys(Flood(kTypeAheadBytes + 3));
  // The buffer starts full with 3 bytes at the source. The first call finds no room, then takes a
  // key; the second fetches one byte and takes a key, leaving the buffer one short and 2 bytes
  // waiting. KeyAvailable fetches one of these and takes nothing, so the buffer is full and 1 is
  // left.
  console.NextKey();
  console.NextKey();
  EXPECT_EQ(console.machine().keys.size(), kTypeAheadBytes - 1)
      << "the first NextKey read before its room was made";
  console.KeyAvailable();
  EXPECT_EQ(console.machine().keys.size(), kTypeAheadBytes);
  EXPECT_EQ(console.PendingInput(), 1u);
}

}  // namespace
}  // namespace screen
