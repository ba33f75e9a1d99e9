#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "screen/headless_console.h"
#include "screen/machine.h"
#include "screen/screen_primitives.h"
#include "support/test_case.h"
#include "toolkit/window.h"
#include "toolkit_fixture.h"

namespace toolkit {
namespace {

// The rectangle a screen shows: the cells that differ from the blank mode 3
// screen, and whether the window's title stands in its top row.
struct DrawnRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool TitleShown = false;
  friend bool operator==(const DrawnRect&, const DrawnRect&) = default;
};

// One rectangle as a display showed it, with the number of waits made
// before it was drawn.
struct Step {
  DrawnRect rect;
  std::size_t waitsBefore;
  friend bool operator==(const Step&, const Step&) = default;
};

void PrintTo(const Step& s, std::ostream* os) {
  *os << "(" << s.rect.Left << ", " << s.rect.Top << ")-(" << s.rect.Right << ", " << s.rect.Bottom
      << ")" << (s.rect.TitleShown ? " with title" : "") << " after " << s.waitsBefore << " waits";
}

// Every effect step waits `delayMs` first; at 20 ms each wait spans at least
// one retrace, so the display shows every rectangle that a wait follows.
constexpr std::uint16_t kDelayMs = 20;
static_assert(kDelayMs * screen::Nanos{1'000'000} > screen::FrameClock::kPeriod);

class OpenEffectsTest : public ToolkitTest {
 protected:
  // Opens `w` with `effect` and reads the steps back from the frames the
  // display showed: the last frame of each wait shows what was drawn after
  // the waits before it, and a frame after the Open shows the final draw.
  std::vector<Step> OpenAndWatch(Window& w, std::uint8_t effect) {
    const std::size_t framesBefore = console.frames().size();
    const std::size_t waitsBefore = console.waits().size();
    const screen::Nanos start = console.Now();
    w.Open(true, effect, kDelayMs);
    const std::size_t waits = console.waits().size() - waitsBefore;
    console.Advance(screen::FrameClock::kPeriod);

    const screen::Nanos delay = screen::Nanos{kDelayMs} * 1'000'000;
    std::vector<Step> steps;
    std::vector<std::size_t> lastFrameOfWait(waits + 1, 0);
    std::vector<bool> seen(waits + 1, false);
    for (std::size_t i = framesBefore; i < console.frames().size(); ++i) {
      const screen::Nanos shownAt = console.frames()[i].frame * screen::FrameClock::kPeriod;
      // Shown during wait k (1-based) or, as k = waits + 1, after the Open.
      const auto k = static_cast<std::size_t>((shownAt - start + delay - 1) / delay);
      const std::size_t slot = std::min(k, waits + 1) - 1;
      lastFrameOfWait[slot] = i;
      seen[slot] = true;
    }
    for (std::size_t slot = 0; slot <= waits; ++slot) {
      if (!seen[slot]) {
        ADD_FAILURE() << "no frame shown in wait " << slot + 1;
        continue;
      }
      const screen::Snapshot& frame = console.frames()[lastFrameOfWait[slot]];
      // The first wait comes before anything is drawn.
      if (slot == 0 && waits > 0) {
        EXPECT_EQ(frame.video, blank_) << "the screen before the first step";
        continue;
      }
      steps.push_back({RectShown(frame, w.Title.str()), slot});
    }
    return steps;
  }

  // The steps of an effect: the i-th rectangle after i waits, none shows the
  // title; then the final draw of the whole window with its title (if it has
  // one), with no wait of its own. The final draw covers the last rectangle
  // at once, so no display ever shows that one: it must be the whole window.
  static std::vector<Step> Expected(const std::vector<DrawnRect>& rects, DrawnRect final,
                                    bool titled = true) {
    EXPECT_EQ(rects.back(), final) << "the last step draws the whole window";
    std::vector<Step> expected;
    for (std::size_t i = 0; i + 1 < rects.size(); ++i) expected.push_back({rects[i], i + 1});
    final.TitleShown = titled;
    expected.push_back({final, rects.size()});
    return expected;
  }

  void SetUp() override {
    ToolkitTest::SetUp();
    blank_ = Screen();
  }

 private:
  DrawnRect RectShown(const screen::Snapshot& frame, const std::string& title) const {
    DrawnRect r{screen::kColumns + 1, screen::kRows + 1, 0, 0, false};
    for (int row = 1; row <= screen::kRows; ++row) {
      for (int column = 1; column <= screen::kColumns; ++column) {
        const std::size_t at = screen::CellOffset(column, row);
        if (frame.video[at] == blank_[at] && frame.video[at + 1] == blank_[at + 1]) continue;
        r.Left = std::min(r.Left, column);
        r.Top = std::min(r.Top, row);
        r.Right = std::max(r.Right, column);
        r.Bottom = std::max(r.Bottom, row);
      }
    }
    if (!title.empty() && r.Top <= screen::kRows) {
      std::string top;
      for (int column = r.Left; column <= r.Right; ++column) {
        top.push_back(static_cast<char>(frame.video[screen::CellOffset(column, r.Top)]));
      }
      r.TitleShown = top.find(title) != std::string::npos;
    }
    return r;
  }

  Video blank_{};
};

// Effect 1 grows a column, then widens it; effect 2 grows a row, then
// heightens it.
TEST_F(OpenEffectsTest, GrowingColumnThenWideningAndGrowingRowThenHeightening) {
  const std::vector<DrawnRect> column = {
      {19, 10, 21, 11}, {19, 9, 21, 12}, {19, 8, 21, 13}, {19, 7, 21, 14}, {19, 6, 21, 15},
      {19, 5, 21, 15},  {18, 5, 22, 15}, {17, 5, 23, 15}, {16, 5, 24, 15}, {15, 5, 25, 15},
      {14, 5, 26, 15},  {13, 5, 27, 15}, {12, 5, 28, 15}, {11, 5, 29, 15}, {10, 5, 30, 15},
  };
  const std::vector<DrawnRect> row = {
      {19, 9, 21, 11}, {18, 9, 22, 11}, {17, 9, 23, 11}, {16, 9, 24, 11}, {15, 9, 25, 11},
      {14, 9, 26, 11}, {13, 9, 27, 11}, {12, 9, 28, 11}, {11, 9, 29, 11}, {10, 9, 30, 11},
      {10, 9, 30, 11}, {10, 8, 30, 12}, {10, 7, 30, 13}, {10, 6, 30, 14}, {10, 5, 30, 15},
  };
  const support::TestCase<std::uint8_t, std::vector<DrawnRect>> cases[] = {
      {1, column, "growing column, then widening"},
      {2, row, "growing row, then heightening"},
  };
  support::ForEachCase(cases, [&](std::uint8_t effect, const std::vector<DrawnRect>& rects) {
    console.SetTextMode(3);
    const std::size_t waitsBefore = console.waits().size();
    WindowPtr w = Init(10, 5, 30, 15, "Hi", DarkScheme, SingleFrame, 0, false);
    EXPECT_EQ(OpenAndWatch(*w, effect), Expected(rects, {10, 5, 30, 15}));
    const std::vector<std::uint32_t> waits(console.waits().begin() + waitsBefore,
                                           console.waits().end());
    EXPECT_EQ(waits, std::vector<std::uint32_t>(15, 20000));
  });
}

// Odd sizes: the narrowest rectangle is two columns (rows) wide, and the
// first phase of effect 1 starts at rows CY to CY + 1 whatever H is.
TEST_F(OpenEffectsTest, OddSidesStartTwoCellsWide) {
  // W = 5, H = 3: CX = 12, CY = 6.
  WindowPtr w = Init(10, 5, 15, 8, "Hi", DarkScheme, SingleFrame, 0, false);
  EXPECT_EQ(
      OpenAndWatch(*w, 1),
      Expected({{12, 6, 13, 7}, {12, 5, 13, 8}, {12, 5, 13, 8}, {11, 5, 14, 8}, {10, 5, 15, 8}},
               {10, 5, 15, 8}));
  console.SetTextMode(3);
  EXPECT_EQ(
      OpenAndWatch(*w, 2),
      Expected({{12, 6, 13, 7}, {11, 6, 14, 7}, {10, 6, 15, 7}, {10, 6, 15, 7}, {10, 5, 15, 8}},
               {10, 5, 15, 8}));
}

TEST_F(OpenEffectsTest, OneCellAxisHasOnePhaseStep) {
  // X2 = X1 + 1: the widening phase of effect 1 has one step.
  WindowPtr narrow = Init(10, 5, 11, 9, "", DarkScheme, SingleFrame, 0, false);
  // H = 4: CY = 7, the column grows from rows 7-8 to rows 6-9.
  EXPECT_EQ(OpenAndWatch(*narrow, 1),
            Expected({{10, 7, 11, 8}, {10, 6, 11, 9}, {10, 5, 11, 9}}, {10, 5, 11, 9}, false));
  console.SetTextMode(3);
  // Y2 = Y1 + 1: the heightening phase of effect 2 has one step.
  WindowPtr flat = Init(10, 5, 14, 6, "", DarkScheme, SingleFrame, 0, false);
  EXPECT_EQ(OpenAndWatch(*flat, 2),
            Expected({{11, 5, 13, 6}, {10, 5, 14, 6}, {10, 5, 14, 6}}, {10, 5, 14, 6}, false));
}

TEST_F(OpenEffectsTest, AtOnceIsOneDrawWithoutWaiting) {
  WindowPtr w = Init(10, 5, 30, 15, "Hi", DarkScheme, SingleFrame, 0, false);
  EXPECT_EQ(OpenAndWatch(*w, 0), (std::vector<Step>{{{10, 5, 30, 15, true}, 0}}));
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
