/*
 * Feeds scripted keys to HandleMenuKey, one key per call, and checks what each key does to the
 * menu. The parameterized suite passes commands that count their calls and compares the counts,
 * the returned quit flag and what is left in the key queue. The glide suite passes
 * MenuOperations() and looks at Selected, the recorded frames and the video memory. Both open the
 * main screen first; Selected has to be set before the key is handled, because the bar moves start
 * from it.
 */
#include "app/menu_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/main_menu.h"
#include "program_fixture.h"
#include "support/test_case.h"

namespace app {
namespace {

// Stand-ins that count their calls; the bar moves are the real ones, so a
// count that were not fixed before the first move would come out short.
struct Calls {
  int up = 0, down = 0, toggle = 0, open = 0;
  friend bool operator==(const Calls&, const Calls&) = default;
};
// The lambdas in kCounting capture nothing, so their counts have to live outside them.
Calls gCalls;

// Order: up, down, toggle, open. The last two only count, so Ins and Enter change no form here.
const MenuCommands kCounting = {
    [] {
      ++gCalls.up;
      MoveBarUp();
    },
    [] {
      ++gCalls.down;
      MoveBarDown();
    },
    [] { ++gCalls.toggle; },
    [] { ++gCalls.open; },
};

void PrintTo(const Calls& c, std::ostream* os) {
  *os << "up " << c.up << " down " << c.down << " toggle " << c.toggle << " open " << c.open;
}

// The entry under the bar and the key's bytes; the calls made and whether
// the menu quits.
using KeyCase =
    support::TestCase<std::pair<int, std::vector<std::uint8_t>>, std::pair<Calls, bool>>;

class MenuKeyTest : public ProgramTest, public ::testing::WithParamInterface<KeyCase> {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    OpenMainScreen();
    PaintMenu();
    // The cases share one gCalls, so each must start from zero or it would carry over the counts
    // of the case before.
    gCalls = Calls{};
  }
};

TEST_P(MenuKeyTest, RunsTheKeysOperationTheTabledNumberOfTimes) {
  const auto& [selected, key] = GetParam().in;
  const auto& [calls, quits] = GetParam().out;
  Selected = static_cast<std::uint8_t>(selected);
  // Built from iterators so that the leading zero byte of an extended key is kept.
  console.PushKeys(std::string(key.begin(), key.end()));
  EXPECT_EQ(HandleMenuKey(kCounting), quits);
  EXPECT_EQ(gCalls, calls);
  EXPECT_TRUE(console.machine().keys.empty());  // an extended key is read whole
}

// An extended key is a zero byte and then a scan code. PgUp on entry n calls up n times, PgDn
// calls down 8 - n times: 5 on entry 3, 1 on entry 7. The pairs {0, 27} and {0, 13} show that a
// scan code is not taken for Esc or Enter.
INSTANTIATE_TEST_SUITE_P(Keys, MenuKeyTest,
                         ::testing::Values(KeyCase{{4, {0, 72}}, {{1, 0, 0, 0}, false}, "Up"},
                                           KeyCase{{4, {0, 80}}, {{0, 1, 0, 0}, false}, "Down"},
                                           KeyCase{{5, {0, 73}}, {{5, 0, 0, 0}, false}, "PgUpOn5"},
                                           KeyCase{{1, {0, 73}}, {{1, 0, 0, 0}, false}, "PgUpOn1"},
                                           KeyCase{{7, {0, 73}}, {{7, 0, 0, 0}, false}, "PgUpOn7"},
                                           KeyCase{{3, {0, 81}}, {{0, 5, 0, 0}, false}, "PgDnOn3"},
                                           KeyCase{{1, {0, 81}}, {{0, 7, 0, 0}, false}, "PgDnOn1"},
                                           KeyCase{{7, {0, 81}}, {{0, 1, 0, 0}, false}, "PgDnOn7"},
                                           KeyCase{{2, {0, 82}}, {{0, 0, 1, 0}, false}, "Ins"},
                                           KeyCase{{6, {13}}, {{0, 0, 0, 1}, false}, "Enter"},
                                           KeyCase{{6, {27}}, {{}, true}, "Esc"},
                                           KeyCase{{3, {32}}, {{}, false}, "Space"},
                                           KeyCase{{3, {3}}, {{}, false}, "CtrlC"},
                                           KeyCase{{3, {'s'}}, {{}, false}, "Letter"},
                                           KeyCase{{3, {0, 59}}, {{}, false}, "F1"},
                                           KeyCase{{3, {0, 27}}, {{}, false}, "ScanCodeOfEsc"},
                                           KeyCase{{3, {0, 13}}, {{}, false}, "ScanCodeOfEnter"},
                                           KeyCase{{3, {0, 83}}, {{}, false}, "Del"}),
                         support::CaseName());

class GlideTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    OpenMainScreen();
  }

  // Which entry carries the bar in a recorded frame.
  static int BarIn(const screen::Snapshot& frame) {
    // Entry n stands on row 16 + n. The result is 0 when no entry has the bar's attribute.
    int bar = 0;
    for (int kind = 1; kind <= 7; ++kind) {
      if (FrameAttr(frame, 4, 16 + kind) == 0x3B) bar = kind;
    }
    return bar;
  }
};

TEST_F(GlideTest, PgUpOnFiveGlidesToOneEntryPerFrame) {
  Selected = 5;
  PaintMenu();
  console.PushExtendedKey(kScanPgUp);
  // Both marks are taken after the menu is painted, so the counts below belong to the key alone.
  std::size_t first = console.frames().size();
  int retraces = console.retraceStarts();
  HandleMenuKey(MenuOperations());
  EXPECT_EQ(Selected, 1);
  EXPECT_EQ(console.retraceStarts() - retraces, 4);
  const auto& frames = console.frames();
  ASSERT_EQ(frames.size() - first, 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    // The frames show 5, 4, 3, 2: the bar as it stood before each move. Its arrival on entry 1
    // shows in Selected.
    EXPECT_EQ(BarIn(frames[first + k]), 5 - static_cast<int>(k));
    if (k > 0) {
      EXPECT_EQ(frames[first + k].frame, frames[first + k - 1].frame + 1);
    }
  }
}

TEST_F(GlideTest, PgDnOnThreeGlidesToSeven) {
  Selected = 3;
  PaintMenu();
  console.PushExtendedKey(kScanPgDn);
  int retraces = console.retraceStarts();
  HandleMenuKey(MenuOperations());
  EXPECT_EQ(Selected, 7);
  EXPECT_EQ(console.retraceStarts() - retraces, 4);
  // Entry 7 is on row 23 and entry 3 on row 19, so the bar has arrived and left no trace behind.
  EXPECT_EQ(AttrAt(4, 23), 0x3B);
  EXPECT_EQ(AttrAt(4, 19), 0x03);
}

TEST_F(GlideTest, PgUpOnOneNeitherWaitsNorPaints) {
  int retraces = console.retraceStarts();
  Selected = 1;
  PaintMenu();
  // A copy, so painting after this point would show up as a difference.
  auto before = console.machine().video;
  console.PushExtendedKey(kScanPgUp);
  HandleMenuKey(MenuOperations());
  EXPECT_EQ(console.retraceStarts(), retraces);
  EXPECT_EQ(console.machine().video, before);
}

TEST_F(GlideTest, AKeyIsWaitedForNotSkipped) {
  Selected = 1;
  PaintMenu();
  const screen::Nanos at = console.Now() + 2'000'000'000;
  // The length is given because the text starts with a zero byte, at which a C string would end.
  console.ScheduleKeys(at, std::string("\0\x50", 2));
  HandleMenuKey(MenuOperations());
  EXPECT_EQ(Selected, 2);
  EXPECT_GE(console.Now(), at);
}

}  // namespace
}  // namespace app
