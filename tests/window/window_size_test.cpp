/*
 * Checks the pure size arithmetic of the window backend with fixed tables, so no window or display
 * is needed.
 */
#include "window/window_size.h"

#include <gtest/gtest.h>

namespace window {
namespace {

struct SizeCase {
  PictureSize usable;
  bool monitorAspect;
  PictureSize window;
};

TEST(FirstWindowSize, TwiceThePictureWhereItFitsElseOnce) {
  // The limits are inclusive: 1440x800 still gets the doubled picture, one column less falls back
  // to 720x400. With the monitor aspect doubling needs 1080 rows, so 1050 gives 720x540.
  const SizeCase cases[] = {
      {{1920, 1080}, false, {1440, 800}},
      {{1440, 800}, false, {1440, 800}},
      {{1439, 800}, false, {720, 400}},
      {{1024, 768}, false, {720, 400}},
      {{3840, 2160}, false, {1440, 800}},
      {{1920, 1080}, true, {1440, 1080}},
      {{1920, 1050}, true, {720, 540}},
      {{640, 480}, false, {720, 400}},  // never below the picture itself
  };
  for (const SizeCase& c : cases) {
    EXPECT_EQ(FirstWindowSize(c.usable, c.monitorAspect), c.window)
        << c.usable.width << "x" << c.usable.height << (c.monitorAspect ? " 4:3" : "");
  }
}

TEST(LogicalPicture, SquarePixelsOrAFourToThreeMonitor) {
  EXPECT_EQ(LogicalPicture(false), (PictureSize{720, 400}));
  EXPECT_EQ(LogicalPicture(true), (PictureSize{720, 540}));
}

}  // namespace
}  // namespace window
