#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "toolkit/draw_observer.h"
#include "toolkit/window.h"
#include "toolkit_fixture.h"

namespace toolkit {
namespace {

// One rectangle as Open drew it, with the number of waits made before it.
struct Step {
  DrawnRect rect;
  std::size_t waitsBefore;
  friend bool operator==(const Step&, const Step&) = default;
};

void PrintTo(const Step& s, std::ostream* os) {
  *os << "(" << s.rect.Left << ", " << s.rect.Top << ")-(" << s.rect.Right << ", " << s.rect.Bottom
      << ")" << (s.rect.TitleShown ? " with title" : "") << " after " << s.waitsBefore << " waits";
}

class OpenEffectsTest : public ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    SetDrawObserver([this](const DrawnRect& r) {
      steps.push_back({r, console.waits().size() - waitBase});
    });
  }
  void TearDown() override { SetDrawObserver(nullptr); }

  // The steps of an effect: the i-th rectangle after i waits, none shows the
  // title; then the final draw of the whole window with the title, with no
  // wait of its own.
  static std::vector<Step> Expected(const std::vector<DrawnRect>& rects, DrawnRect final) {
    std::vector<Step> expected;
    for (std::size_t i = 0; i < rects.size(); ++i) expected.push_back({rects[i], i + 1});
    final.TitleShown = true;
    expected.push_back({final, rects.size()});
    return expected;
  }

  // Starts a fresh record for the next Open.
  void Restart() {
    steps.clear();
    waitBase = console.waits().size();
  }

  std::vector<Step> steps;
  std::size_t waitBase = 0;
};

TEST_F(OpenEffectsTest, GrowingColumnThenWidening) {
  WindowPtr w = Init(10, 5, 30, 15, "Hi", DarkScheme, SingleFrame, 0, false);
  w->Open(true, 1, 20);
  const std::vector<DrawnRect> rects = {
      {19, 10, 21, 11}, {19, 9, 21, 12}, {19, 8, 21, 13}, {19, 7, 21, 14}, {19, 6, 21, 15},
      {19, 5, 21, 15},  {18, 5, 22, 15}, {17, 5, 23, 15}, {16, 5, 24, 15}, {15, 5, 25, 15},
      {14, 5, 26, 15},  {13, 5, 27, 15}, {12, 5, 28, 15}, {11, 5, 29, 15}, {10, 5, 30, 15},
  };
  EXPECT_EQ(steps, Expected(rects, {10, 5, 30, 15}));
  EXPECT_EQ(console.waits(), std::vector<std::uint32_t>(15, 20000));
}

TEST_F(OpenEffectsTest, GrowingRowThenHeightening) {
  WindowPtr w = Init(10, 5, 30, 15, "Hi", DarkScheme, SingleFrame, 0, false);
  w->Open(true, 2, 20);
  const std::vector<DrawnRect> rects = {
      {19, 9, 21, 11}, {18, 9, 22, 11}, {17, 9, 23, 11}, {16, 9, 24, 11}, {15, 9, 25, 11},
      {14, 9, 26, 11}, {13, 9, 27, 11}, {12, 9, 28, 11}, {11, 9, 29, 11}, {10, 9, 30, 11},
      {10, 9, 30, 11}, {10, 8, 30, 12}, {10, 7, 30, 13}, {10, 6, 30, 14}, {10, 5, 30, 15},
  };
  EXPECT_EQ(steps, Expected(rects, {10, 5, 30, 15}));
  EXPECT_EQ(console.waits(), std::vector<std::uint32_t>(15, 20000));
}

// Odd sizes: the narrowest rectangle is two columns (rows) wide, and the
// first phase of effect 1 starts at rows CY to CY + 1 whatever H is.
TEST_F(OpenEffectsTest, OddSidesStartTwoCellsWide) {
  // W = 5, H = 3: CX = 12, CY = 6.
  WindowPtr w = Init(10, 5, 15, 8, "Hi", DarkScheme, SingleFrame, 0, false);
  w->Open(true, 1, 0);
  EXPECT_EQ(
      steps,
      Expected({{12, 6, 13, 7}, {12, 5, 13, 8}, {12, 5, 13, 8}, {11, 5, 14, 8}, {10, 5, 15, 8}},
               {10, 5, 15, 8}));
  Restart();
  w->Open(true, 2, 0);
  EXPECT_EQ(
      steps,
      Expected({{12, 6, 13, 7}, {11, 6, 14, 7}, {10, 6, 15, 7}, {10, 6, 15, 7}, {10, 5, 15, 8}},
               {10, 5, 15, 8}));
}

TEST_F(OpenEffectsTest, OneCellAxisHasOnePhaseStep) {
  // X2 = X1 + 1: the widening phase of effect 1 has one step.
  WindowPtr narrow = Init(10, 5, 11, 9, "", DarkScheme, SingleFrame, 0, false);
  narrow->Open(true, 1, 0);
  // H = 4: CY = 7, the column grows from rows 7-8 to rows 6-9.
  std::vector<Step> expected = {
      {{10, 7, 11, 8}, 1}, {{10, 6, 11, 9}, 2}, {{10, 5, 11, 9}, 3}, {{10, 5, 11, 9}, 3}};
  EXPECT_EQ(steps, expected);
  Restart();
  // Y2 = Y1 + 1: the heightening phase of effect 2 has one step.
  WindowPtr flat = Init(10, 5, 14, 6, "", DarkScheme, SingleFrame, 0, false);
  flat->Open(true, 2, 0);
  expected = {{{11, 5, 13, 6}, 1}, {{10, 5, 14, 6}, 2}, {{10, 5, 14, 6}, 3}, {{10, 5, 14, 6}, 3}};
  EXPECT_EQ(steps, expected);
}

TEST_F(OpenEffectsTest, AtOnceIsOneDrawWithoutWaiting) {
  WindowPtr w = Init(10, 5, 30, 15, "Hi", DarkScheme, SingleFrame, 0, false);
  w->Open(true, 0, 20);
  EXPECT_EQ(steps, (std::vector<Step>{{{10, 5, 30, 15, true}, 0}}));
  EXPECT_TRUE(console.waits().empty());
}

// What the effect leaves is the window as an immediate draw shows it, title
// included.
TEST_F(OpenEffectsTest, EffectEndsOnTheWholeWindow) {
  for (int effect : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "Effect " << effect);
    console.SetTextMode(3);
    WindowPtr w = Init(10, 5, 30, 15, "Hi", DarkScheme, SingleFrame, 1, false);
    w->Open(true, 0, 0);
    const Video atOnce = Screen();
    console.SetTextMode(3);
    w->Open(true, static_cast<std::uint8_t>(effect), 5);
    EXPECT_EQ(Screen(), atOnce);
    EXPECT_EQ(CharAt(20, 5), 'H');
    EXPECT_EQ(CharAt(21, 5), 'i');
  }
}

}  // namespace
}  // namespace toolkit
