/*
 * Checks that the display keeps its picture equal to the renderer's while reporting only the area
 * that changed. Show takes a whole snapshot and returns the rectangle that differs from the
 * picture held, and Blink moves that same picture to a later frame. NextBlinkChange tells when the
 * next visible change is due. Blink phases follow from the frame number: the cursor turns over
 * every 8 frames and blinking text every 16, both being visible at frame 0.
 */
#include "vga/pixel_display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "screen/machine.h"
#include "screen/snapshot.h"
#include "support/snapshot_builder.h"
#include "vga/render_snapshot.h"

namespace vga {
namespace {

using screen::FrameClock;
using screen::Nanos;

// The answer expected from NextBlinkChange when no edge will come, either because nothing on the
// screen blinks or because there is no picture yet.
constexpr Nanos kNever = std::numeric_limits<Nanos>::max();

// The pixels of the cell at 1-based (column, row).
PixelRect Cell(int column, int row) {
  return {(column - 1) * kCellWidth, (row - 1) * kCellHeight, kCellWidth, kCellHeight};
}

// Attribute 07h doesn't blink and the cursor is hidden, so changing only the frame number must not
// alter the picture.
screen::Snapshot Blank(std::int64_t frame = 0) {
  screen::Snapshot s = support::FilledSnapshot(' ', 0x07);
  s.frame = frame;
  return s;
}

screen::Snapshot WithCursorAt(int column, int row, std::int64_t frame = 0) {
  screen::Snapshot s = Blank(frame);
  s.cursor = {column, row, screen::kDefaultCursorShape};
  return s;
}

// Gives failure messages a readable rectangle: with cells of 9 by 16 pixels, Cell(12, 7) reads
// "99,96 9x16".
std::string Describe(const PixelRect& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

TEST(PixelDisplay, TheNextBlinkEdgeIsTheCursorsOrTheBlinkingTextsOrNone) {
  screen::Snapshot blinkingText = Blank();
  support::PutRun(blinkingText, 3, 1, 4, 'x', 0x87);
  screen::Snapshot both = blinkingText;
  // Giving the cursor a shape is enough to make it visible; its position doesn't matter for the
  // timing.
  both.cursor.shape = screen::kDefaultCursorShape;
  struct Case {
    std::string name;
    screen::Snapshot snapshot;
    Nanos now;
    Nanos edge;
  };
  // The edge is the first multiple of the blink period strictly after now: one nanosecond before
  // frame 8 still gives frame 8, but frame 8 itself gives 16. Each text edge is also a cursor
  // edge, 16 being a multiple of 8, so a visible cursor alone decides the time.
  const Case cases[] = {
      {"the cursor, every 8 frames", WithCursorAt(5, 5), 3 * FrameClock::kPeriod,
       8 * FrameClock::kPeriod},
      {"the cursor, from just before an edge", WithCursorAt(5, 5), 8 * FrameClock::kPeriod - 1,
       8 * FrameClock::kPeriod},
      {"the cursor, from the edge itself", WithCursorAt(5, 5), 8 * FrameClock::kPeriod,
       16 * FrameClock::kPeriod},
      {"blinking text alone, every 16 frames", blinkingText, 9 * FrameClock::kPeriod,
       16 * FrameClock::kPeriod},
      {"the cursor sets the pace with blinking text", both, 9 * FrameClock::kPeriod,
       16 * FrameClock::kPeriod},
      {"the cursor sets the pace with blinking text, early", both, 2 * FrameClock::kPeriod,
       8 * FrameClock::kPeriod},
      {"nothing blinks", Blank(), 3 * FrameClock::kPeriod, kNever},
  };
  for (const Case& c : cases) {
    PixelDisplay display;
    display.Show(c.snapshot);
    EXPECT_EQ(display.NextBlinkChange(c.now), c.edge) << c.name;
  }
  EXPECT_EQ(PixelDisplay{}.NextBlinkChange(0), kNever) << "before the first picture";
}

TEST(PixelDisplay, TheFirstPictureIsAllNewAndIsTheRenderersPicture) {
  PixelDisplay display;
  EXPECT_FALSE(display.HasPicture());
  screen::Snapshot s = WithCursorAt(2, 2, 9);  // the cursor off in frame 9
  support::PutRun(s, 1, 1, 3, 'a', 0x1E);
  // The first Show has nothing to compare with, so it must report everything, even though most
  // cells are blank.
  EXPECT_EQ(display.Show(s), kWholePicture);
  EXPECT_TRUE(display.HasPicture());
  EXPECT_TRUE(display.image() == RenderSnapshot(s));
}

TEST(PixelDisplay, OneCellChangedIsThatCellAlone) {
  PixelDisplay display;
  display.Show(Blank());
  // Frame 1 is in the same blink phase as frame 0, so the letter is the only difference.
  screen::Snapshot next = Blank(1);
  support::PutRun(next, 7, 12, 12, 'Q', 0x07);
  PixelRect changed = display.Show(next);
  EXPECT_EQ(changed, Cell(12, 7)) << Describe(changed);
  EXPECT_TRUE(display.image() == RenderSnapshot(next));
  // The same picture again changes nothing.
  next.frame = 2;
  EXPECT_TRUE(display.Show(next).empty());
}

TEST(PixelDisplay, CellsApartChangeTheRectangleThatHoldsThemBoth) {
  PixelDisplay display;
  display.Show(Blank());
  screen::Snapshot next = Blank();
  support::PutRun(next, 3, 70, 70, '#', 0x07);
  support::PutRun(next, 20, 4, 4, '#', 0x07);
  PixelRect changed = display.Show(next);
  // The cells are column 70, row 3 and column 4, row 20. The rectangle starts at column 4, row 3,
  // and spans 70 - 4 + 1 = 67 columns and 20 - 3 + 1 = 18 rows.
  const PixelRect expected{3 * kCellWidth, 2 * kCellHeight, 67 * kCellWidth, 18 * kCellHeight};
  EXPECT_EQ(changed, expected) << Describe(changed);
}

TEST(PixelDisplay, TheCursorBlinksInItsCellOnlyAtItsEdges) {
  PixelDisplay display;
  screen::Snapshot s = WithCursorAt(30, 11);
  support::PutRun(s, 1, 1, 80, '=', 0x07);
  display.Show(s);
  // A copy, not a reference, because Blink redraws the display's own image.
  const VgaImage on = display.image();
  struct Step {
    std::int64_t frame;
    bool changes;
  };
  // Off at 8, on again at 16; nothing between the edges.
  for (Step step : {Step{1, false}, Step{7, false}, Step{8, true}, Step{12, false}, Step{16, true},
                    Step{23, false}, Step{24, true}}) {
    // The steps share one display, so each result is relative to the phase left by the step
    // before: frame 12 reports nothing because frame 8 already turned the cursor off.
    PixelRect changed = display.Blink(step.frame);
    if (step.changes) {
      EXPECT_EQ(changed, Cell(30, 11)) << "frame " << step.frame << ": " << Describe(changed);
    } else {
      EXPECT_TRUE(changed.empty()) << "frame " << step.frame << ": " << Describe(changed);
    }
  }
  EXPECT_FALSE(display.image() == on) << "the cursor is off after frame 24";
  // The renderer takes the blink phase from the snapshot's frame; 24 / 8 = 3 is odd, so it too
  // draws the cursor off.
  screen::Snapshot atTheLastEdge = s;
  atTheLastEdge.frame = 24;
  EXPECT_TRUE(display.image() == RenderSnapshot(atTheLastEdge));
}

TEST(PixelDisplay, BlinkingTextTogglesItsOwnCells) {
  PixelDisplay display;
  screen::Snapshot s = Blank();
  support::PutRun(s, 5, 10, 14, 'B', 0x8F);
  display.Show(s);
  EXPECT_TRUE(display.Blink(8).empty()) << "the cursor is hidden";
  PixelRect changed = display.Blink(16);
  // Columns 10 to 14 of row 5 start 9 cells across and 4 down and are 5 cells wide; the rest of
  // the row stays out of the rectangle.
  const PixelRect expected{9 * kCellWidth, 4 * kCellHeight, 5 * kCellWidth, kCellHeight};
  EXPECT_EQ(changed, expected) << Describe(changed);
}

TEST(PixelDisplay, APaletteChangeChangesTheWholePicture) {
  PixelDisplay display;
  display.Show(Blank());
  screen::Snapshot next = Blank();
  // No character or attribute changes here, so comparing cells alone would miss it; the palette
  // has to be compared as well.
  next.dac[0] = screen::Rgb{10, 20, 30};  // every cell's background
  EXPECT_EQ(display.Show(next), kWholePicture);
}

TEST(PixelDisplay, NothingBlinksBeforeThereIsAPicture) {
  PixelDisplay display;
  EXPECT_TRUE(display.Blink(8).empty());
  // Blink must not create a picture, or the next Show would no longer count as the first one.
  EXPECT_FALSE(display.HasPicture());
}

}  // namespace
}  // namespace vga
