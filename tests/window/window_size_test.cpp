#include "window/window_size.h"

#include <gtest/gtest.h>

namespace window {
namespace {

struct SizeCase {
  PictureSize usable;
  PictureSize frame;
  bool monitorAspect;
  PictureSize window;
};

TEST(FirstWindowSize, TheLargestWholeMultipleThatFitsWithItsFrameElseOnce) {
  const SizeCase cases[] = {
      {{1920, 1080}, {0, 0}, false, {1440, 800}},
      {{1440, 800}, {0, 0}, false, {1440, 800}},
      {{1439, 800}, {0, 0}, false, {720, 400}},
      {{1440, 800}, {2, 27}, false, {720, 400}},  // twice fits, but not with the frame
      {{1920, 1080}, {2, 27}, false, {1440, 800}},
      {{1024, 768}, {0, 0}, false, {720, 400}},
      {{2160, 1200}, {0, 0}, false, {2160, 1200}},  // three times
      {{3840, 2160}, {0, 0}, false, {3600, 2000}},  // five times: the height allows five too
      {{3840, 2160}, {4, 40}, false, {3600, 2000}},
      {{1920, 1080}, {0, 0}, true, {1440, 1080}},
      {{1920, 1080}, {0, 25}, true, {720, 540}},  // 1440x1080 and a title bar run off the edge
      {{1920, 1050}, {0, 0}, true, {720, 540}},
      {{3840, 2160}, {0, 30}, true, {2160, 1620}},  // four times would not fit with the frame
      {{640, 480}, {0, 0}, false, {720, 400}},      // never below the picture itself
      {{640, 480}, {0, 0}, true, {720, 540}},
  };
  for (const SizeCase& c : cases) {
    EXPECT_EQ(FirstWindowSize(c.usable, c.frame, c.monitorAspect), c.window)
        << c.usable.width << "x" << c.usable.height << " frame " << c.frame.width << "x"
        << c.frame.height << (c.monitorAspect ? " 4:3" : "");
  }
}

TEST(LogicalPicture, SquarePixelsOrAFourToThreeMonitor) {
  EXPECT_EQ(LogicalPicture(false), (PictureSize{720, 400}));
  EXPECT_EQ(LogicalPicture(true), (PictureSize{720, 540}));
}

TEST(FitsWholeMultiples, OnlyAWindowAtLeastThePicturesSize) {
  EXPECT_TRUE(FitsWholeMultiples({720, 400}, false));
  EXPECT_TRUE(FitsWholeMultiples({1000, 1000}, false));
  EXPECT_FALSE(FitsWholeMultiples({500, 300}, false));
  EXPECT_FALSE(FitsWholeMultiples({719, 400}, false));
  EXPECT_FALSE(FitsWholeMultiples({720, 400}, true));
  EXPECT_TRUE(FitsWholeMultiples({720, 540}, true));
}

}  // namespace
}  // namespace window
