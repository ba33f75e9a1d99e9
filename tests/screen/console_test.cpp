#include <gtest/gtest.h>

#include "screen/headless_console.h"
#include "screen/screen_primitives.h"

namespace screen {
namespace {

TEST(Console, SetTextModeClearsToSpacesInLightGrey) {
  HeadlessConsole console;
  console.machine().video.fill(0xAB);
  console.VideoSetCursorShape(kHiddenCursorShape);
  console.SetTextMode(3);
  for (int i = 0; i < kVideoBytes; i += 2) {
    ASSERT_EQ(console.machine().video[i], ' ');
    ASSERT_EQ(console.machine().video[i + 1], 0x07);
  }
  EXPECT_EQ(console.VideoGetCursorShape(), 0x0607);
}

}  // namespace
}  // namespace screen
