/*
 * Keeps the last picture drawn and reports which cells a new snapshot or a blink changes. Full
 * draws render into the spare of two images, compare it with the current one and swap them, while
 * a blink of the cursor alone repaints one cell in place. The snapshot and phase kept from the
 * last draw let blinking go on without a new snapshot.
 */
#include "vga/pixel_display.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace vga {
namespace {

using screen::FrameClock;
using screen::Nanos;

constexpr std::size_t kRowBytes = std::size_t{kImageWidth} * 4;

// The cells whose pixels differ between two pictures, as one rectangle.
PixelRect ChangedCells(const VgaImage& before, const VgaImage& after) {
  // The ranges start out inverted, so the first differing row sets both ends, and lastRow stays -1
  // when the pictures are equal.
  int firstColumn = screen::kColumns, lastColumn = -1;
  int firstRow = screen::kRows, lastRow = -1;
  for (int y = 0; y < kImageHeight; ++y) {
    const std::uint8_t* a = before.rgba.data() + y * kRowBytes;
    const std::uint8_t* b = after.rgba.data() + y * kRowBytes;
    if (std::memcmp(a, b, kRowBytes) == 0) continue;
    // Neither scan needs a bound, as memcmp has found a differing byte in this row. Byte 40, for
    // example, is in pixel 10 and so in column 1.
    std::size_t first = 0;
    while (a[first] == b[first]) ++first;
    std::size_t last = kRowBytes - 1;
    while (a[last] == b[last]) --last;
    firstColumn = std::min(firstColumn, static_cast<int>(first / 4) / kCellWidth);
    lastColumn = std::max(lastColumn, static_cast<int>(last / 4) / kCellWidth);
    firstRow = std::min(firstRow, y / kCellHeight);
    lastRow = std::max(lastRow, y / kCellHeight);
  }
  if (lastRow < 0) return {};
  return {firstColumn * kCellWidth, firstRow * kCellHeight,
          (lastColumn - firstColumn + 1) * kCellWidth, (lastRow - firstRow + 1) * kCellHeight};
}

}  // namespace

PixelRect PixelDisplay::Show(const screen::Snapshot& snapshot) {
  return Draw(snapshot, ShownBlinkPhase(snapshot, snapshot.frame));
}

PixelRect PixelDisplay::Blink(std::int64_t frame) {
  if (!shown_) return {};
  BlinkPhase phase = ShownBlinkPhase(*shown_, frame);
  if (phase == phase_) return {};
  // Blinking text may lie anywhere on the screen, so its change takes a full draw and comparison.
  if (phase.blinkingTextOn != phase_.blinkingTextOn) return Draw(*shown_, phase);
  // The cursor alone blinks (a field waiting for a key, 8.8 times a
  // second): its cell is drawn again in the picture, not the whole of it.
  phase_ = phase;
  const int column = shown_->cursor.column - 1, row = shown_->cursor.row - 1;
  if (column < 0 || column >= screen::kColumns || row < 0 || row >= screen::kRows) return {};
  // Drawn into the current image without a swap. The spare falls behind, which does no harm
  // because Draw repaints every pixel of it before comparing.
  RenderCell(*shown_, phase, column, row, images_[current_]);
  return {column * kCellWidth, row * kCellHeight, kCellWidth, kCellHeight};
}

Nanos PixelDisplay::NextBlinkChange(Nanos now) const {
  if (!shown_) return std::numeric_limits<Nanos>::max();
  std::optional<std::int64_t> frame = vga::NextBlinkChange(*shown_, FrameClock::FrameIndex(now));
  return frame ? *frame * FrameClock::kPeriod : std::numeric_limits<Nanos>::max();
}

PixelRect PixelDisplay::Draw(const screen::Snapshot& snapshot, BlinkPhase phase) {
  // Taken before shown_ is set below; with no earlier picture to compare against, the whole of it
  // counts as changed.
  const bool first = !shown_;
  const int next = 1 - current_;
  RenderSnapshot(snapshot, phase, images_[next]);
  PixelRect changed = first ? kWholePicture : ChangedCells(images_[current_], images_[next]);
  current_ = next;
  shown_ = snapshot;
  phase_ = phase;
  return changed;
}

}  // namespace vga
