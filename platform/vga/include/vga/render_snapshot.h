#pragma once

// The renderer: one snapshot of the emulated console in, the VGA's picture
// of it out. Pure; shared by the window and the web page.

#include <cstdint>
#include <optional>

#include "screen/snapshot.h"
#include "vga/vga_image.h"

namespace vga {

// What blinks on a VGA in text mode with blink enabled: the cursor, on and
// off every 8 frames, and text with attribute bit 7, at half that rate.
struct BlinkPhase {
  bool cursorOn = true;
  bool blinkingTextOn = true;
  friend constexpr bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};

constexpr BlinkPhase BlinkPhaseOfFrame(std::int64_t frame) {
  return {frame / 8 % 2 == 0, frame / 16 % 2 == 0};
}

// The phase as the picture of `snapshot` shows it at `frame`: what is not on
// the screen (a hidden cursor, no blinking text) counts as on, so two frames
// whose phases are equal here draw the same picture.
BlinkPhase ShownBlinkPhase(const screen::Snapshot& snapshot, std::int64_t frame);

// The first frame after `frame` whose picture of `snapshot` differs by
// blinking alone; nothing when nothing on it blinks.
std::optional<std::int64_t> NextBlinkChange(const screen::Snapshot& snapshot, std::int64_t frame);

// Draws `snapshot` into `image`, every pixel of it.
void RenderSnapshot(const screen::Snapshot& snapshot, BlinkPhase phase, VgaImage& image);

// The same, in the blink phase of the snapshot's frame.
VgaImage RenderSnapshot(const screen::Snapshot& snapshot);

// Draws only the cell at 0-based (`column`, `row`) of `snapshot` into
// `image`, as RenderSnapshot draws it in `phase`.
void RenderCell(const screen::Snapshot& snapshot, BlinkPhase phase, int column, int row,
                VgaImage& image);

}  // namespace vga
