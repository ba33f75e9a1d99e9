#pragma once

// What every pixel backend needs between the console core and its screen:
// the last picture it was handed and the blink phase it is drawn in, its
// rendering, the next moment blinking alone changes it, and which part of
// the picture changed since the last one. A backend then only puts the
// pixels on its own screen (an SDL texture, a canvas).

#include <array>
#include <cstdint>
#include <optional>

#include "screen/machine.h"
#include "screen/snapshot.h"
#include "vga/render_snapshot.h"
#include "vga/vga_image.h"

namespace vga {

// A rectangle of the picture in pixels, in whole cells; empty when nothing.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

inline constexpr PixelRect kWholePicture{0, 0, kImageWidth, kImageHeight};

class PixelDisplay {
 public:
  // Draws `snapshot` in the blink phase of its frame. Returns the cells whose
  // pixels differ from the picture drawn before (all of them the first time).
  PixelRect Show(const screen::Snapshot& snapshot);
  // Draws the last picture again when the blink phase at `frame` changes
  // it; returns what changed, empty when nothing did (or nothing is shown).
  PixelRect Blink(std::int64_t frame);
  // The first moment after `now` at which blinking alone changes the
  // picture; the largest Nanos when nothing on it blinks, or nothing is
  // shown yet.
  screen::Nanos NextBlinkChange(screen::Nanos now) const;

  bool HasPicture() const { return shown_.has_value(); }
  // The picture as last drawn.
  const VgaImage& image() const { return images_[current_]; }

 private:
  PixelRect Draw(const screen::Snapshot& snapshot, BlinkPhase phase);

  std::optional<screen::Snapshot> shown_;
  BlinkPhase phase_{};
  // The picture drawn and the one before, to tell what changed.
  std::array<VgaImage, 2> images_;
  int current_ = 0;
};

}  // namespace vga
