#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "app/picture_area.h"
#include "screen/headless_console.h"
#include "screen/machine.h"
#include "screen/screen_primitives.h"

namespace app {
namespace {

using Video = std::array<std::uint8_t, screen::kVideoBytes>;

class TransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console.SetTextMode(3);
    screen::SelectVideoBuffer();
    // Every cell of the old screen differs from every other, row 15 and
    // below included, so a moved, smeared or overwritten row shows.
    for (int i = 0; i < screen::kVideoBytes; ++i) {
      console.machine().video[i] = static_cast<std::uint8_t>(i * 7 + i / 160);
    }
    before = console.machine().video;
    framesBefore = console.frames().size();
    retracesBefore = console.retraceStarts();
  }

  // Row r (1-based) of a video image, or of a picture.
  static const std::uint8_t* Row(const Video& v, int r) { return v.data() + (r - 1) * 160; }
  static const std::uint8_t* Row(const Picture& p, int r) { return p.data() + (r - 1) * 160; }
  static bool SameRow(const std::uint8_t* a, const std::uint8_t* b) {
    return std::memcmp(a, b, 160) == 0;
  }

  // The frames the display showed during the transition: the one at the
  // start of step s shows what the s - 1 steps before it left.
  const screen::Snapshot& FrameAtStep(int s) const {
    return console.frames()[framesBefore + s - 1];
  }

  void ExpectAreaHolds(const Picture& p) const {
    for (int r = 1; r <= 14; ++r) {
      EXPECT_TRUE(SameRow(Row(console.machine().video, r), Row(p, r))) << "row " << r;
    }
  }
  void ExpectLowerRowsUntouched() const {
    for (int r = 15; r <= 25; ++r) {
      EXPECT_TRUE(SameRow(Row(console.machine().video, r), Row(before, r))) << "row " << r;
    }
  }

  screen::HeadlessConsole console;
  screen::ConsoleBinding binding{console};
  Video before{};
  std::size_t framesBefore = 0;
  int retracesBefore = 0;
};

TEST_F(TransitionTest, TitleRisesFromBelowOneRowPerRetrace) {
  ShowTitlePicture();
  const Picture& title = PictureTable[0];

  EXPECT_EQ(console.retraceStarts() - retracesBefore, 14);
  ASSERT_EQ(console.frames().size() - framesBefore, 14u);
  // After k steps the old rows k+1..14 have moved up to rows 1..14-k and
  // picture rows 1..k stand below them.
  for (int k = 0; k <= 13; ++k) {
    const Video& shown = FrameAtStep(k + 1).video;
    for (int r = 1; r <= 14; ++r) {
      const std::uint8_t* expected = r <= 14 - k ? Row(before, r + k) : Row(title, r - (14 - k));
      EXPECT_TRUE(SameRow(Row(shown, r), expected)) << "after " << k << " steps, row " << r;
    }
  }
  ExpectAreaHolds(title);
  ExpectLowerRowsUntouched();
}

TEST_F(TransitionTest, TitleShowsItsFirstRowOnRowFourteenFirst) {
  ShowTitlePicture();
  const Video& afterOneStep = FrameAtStep(2).video;
  EXPECT_TRUE(SameRow(Row(afterOneStep, 14), Row(PictureTable[0], 1)));
  EXPECT_TRUE(SameRow(Row(afterOneStep, 1), Row(before, 2)));
}

class FormTransitionTest : public TransitionTest, public ::testing::WithParamInterface<int> {};

TEST_P(FormTransitionTest, FormDropsFromAboveOneRowPerRetrace) {
  const int number = GetParam();
  ShowFormPicture(static_cast<std::uint8_t>(number));
  const Picture& form = PictureTable[number + 1];

  EXPECT_EQ(console.retraceStarts() - retracesBefore, 14);
  ASSERT_EQ(console.frames().size() - framesBefore, 14u);
  // After k steps picture rows 15-k..14 stand in rows 1..k and the old rows
  // 1..14-k have moved down below them.
  for (int k = 0; k <= 13; ++k) {
    const Video& shown = FrameAtStep(k + 1).video;
    for (int r = 1; r <= 14; ++r) {
      const std::uint8_t* expected = r <= k ? Row(form, 14 - k + r) : Row(before, r - k);
      EXPECT_TRUE(SameRow(Row(shown, r), expected)) << "after " << k << " steps, row " << r;
    }
  }
  ExpectAreaHolds(form);
  ExpectLowerRowsUntouched();
}

TEST_P(FormTransitionTest, FormShowsItsLastRowOnRowOneFirst) {
  const int number = GetParam();
  ShowFormPicture(static_cast<std::uint8_t>(number));
  const Video& afterOneStep = FrameAtStep(2).video;
  EXPECT_TRUE(SameRow(Row(afterOneStep, 1), Row(PictureTable[number + 1], 14)));
  EXPECT_TRUE(SameRow(Row(afterOneStep, 14), Row(before, 13)));
}

INSTANTIATE_TEST_SUITE_P(Pictures, FormTransitionTest, ::testing::Values(0, 1, 2));

TEST_F(TransitionTest, PictureAlreadyShownStillScrollsThroughAllSteps) {
  ShowTitlePicture();
  framesBefore = console.frames().size();
  retracesBefore = console.retraceStarts();

  ShowTitlePicture();
  const Picture& title = PictureTable[0];
  EXPECT_EQ(console.retraceStarts() - retracesBefore, 14);
  const Video& afterOneStep = FrameAtStep(2).video;
  EXPECT_TRUE(SameRow(Row(afterOneStep, 13), Row(title, 14)));
  EXPECT_TRUE(SameRow(Row(afterOneStep, 14), Row(title, 1)));
  EXPECT_FALSE(SameRow(Row(title, 1), Row(title, 14))) << "the check above needs distinct rows";
  ExpectAreaHolds(title);
}

TEST_F(TransitionTest, FormAfterTitleAndTitleAfterFormLeaveExactlyTheChosenPicture) {
  ShowFormPicture(2);
  ExpectAreaHolds(PictureTable[3]);
  ShowFormPicture(0);
  ExpectAreaHolds(PictureTable[1]);
  ShowTitlePicture();
  ExpectAreaHolds(PictureTable[0]);
  ExpectLowerRowsUntouched();
}

}  // namespace
}  // namespace app
