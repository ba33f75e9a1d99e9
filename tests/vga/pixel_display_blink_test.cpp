// The cursor's blink drawn in its own cell alone, beside blinking text: at
// every edge the picture is the renderer's picture of that frame, and a
// picture shown after a blink is told apart from the blinked one.

#include <gtest/gtest.h>

#include <cstdint>

#include "screen/machine.h"
#include "screen/snapshot.h"
#include "support/snapshot_builder.h"
#include "vga/pixel_display.h"
#include "vga/render_snapshot.h"

namespace vga {
namespace {

screen::Snapshot AtFrame(screen::Snapshot s, std::int64_t frame) {
  s.frame = frame;
  return s;
}

TEST(PixelDisplayBlink, EveryEdgeOfTheCursorAndTheTextIsTheRenderersPictureOfItsFrame) {
  screen::Snapshot s = support::FilledSnapshot(' ', 0x07);
  support::PutRun(s, 5, 10, 14, 'B', 0x8F);  // blinking text
  support::PutRun(s, 12, 1, 80, 0xDB, 0x1E);
  s.cursor = {12, 12, screen::kDefaultCursorShape};  // on a full block, yellow on blue
  PixelDisplay display;
  display.Show(s);
  // The cursor's edges every 8 frames, the text's every 16.
  for (std::int64_t frame : {8, 16, 24, 32, 40}) {
    SCOPED_TRACE(frame);
    display.Blink(frame);
    EXPECT_TRUE(display.image() == RenderSnapshot(AtFrame(s, frame)));
  }
}

TEST(PixelDisplayBlink, APictureAfterACursorBlinkChangesOnlyWhatDiffersFromTheBlinkedOne) {
  screen::Snapshot s = support::FilledSnapshot(' ', 0x07);
  s.cursor = {30, 11, screen::kDefaultCursorShape};
  PixelDisplay display;
  display.Show(s);
  display.Blink(8);  // the cursor off
  // The same screen in the next frame of the same phase: nothing to draw.
  EXPECT_TRUE(display.Show(AtFrame(s, 9)).empty());
  // Back in the phase of frame 0: only the cursor's cell.
  const PixelRect cell{29 * kCellWidth, 10 * kCellHeight, kCellWidth, kCellHeight};
  EXPECT_EQ(display.Show(AtFrame(s, 16)), cell);
  EXPECT_TRUE(display.image() == RenderSnapshot(AtFrame(s, 16)));
}

}  // namespace
}  // namespace vga
