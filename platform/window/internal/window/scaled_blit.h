#pragma once

// The VGA picture drawn into a window's own 32-bit pixels, scaled by
// nearest pixel: whole multiples of the logical picture (720x400, or
// 720x540 at a 4:3 monitor's aspect) centred with black bars where the
// window has room, the whole picture scaled down where it has not. Each
// window column and row shows one picture column and row, looked up in a
// map made once for the window's size. Only the part of the window that
// shows a changed rectangle of the picture is drawn, so a blink costs one
// cell's pixels, not the window's.

#include <cstdint>
#include <vector>

#include "vga/pixel_display.h"
#include "vga/vga_image.h"
#include "window/window_size.h"

namespace window {

// Where the picture goes in a window, in window pixels.
struct PicturePlace {
  int x = 0, y = 0, width = 0, height = 0;
  friend constexpr bool operator==(const PicturePlace&, const PicturePlace&) = default;
};

// The place of the logical picture in a window of `window`.
PicturePlace PlacePicture(PictureSize window, bool monitorAspect);

// The picture's place in one window size, and the picture pixel that each
// column and row of the place shows.
struct PictureScaling {
  PicturePlace place;
  std::vector<int> sourceColumn;  // place.width entries, 0-719, never decreasing
  std::vector<int> sourceRow;     // place.height entries, 0-399, never decreasing
};

PictureScaling ScalePicture(PictureSize window, bool monitorAspect);

// How a colour is packed into a 32-bit window pixel.
struct PixelLayout {
  int redShift = 16, greenShift = 8, blueShift = 0;
  std::uint32_t opaque = 0;  // the alpha bits, where the pixels have any
};

// Window pixels, `pitch` bytes a row, `size` large.
struct WindowPixels {
  std::uint8_t* pixels = nullptr;
  int pitch = 0;
  PictureSize size;
  PixelLayout layout;
};

// Draws `changed` (picture pixels) of `image` as `scaling` places it into
// `out`, and returns the window rectangle it drew (empty when none of it
// shows).
PicturePlace BlitScaled(const vga::VgaImage& image, const vga::PixelRect& changed,
                        const PictureScaling& scaling, WindowPixels& out);

// Black over the whole window but `keep` (the picture, about to be drawn
// over anyway: a window's first picture touches its pixels once).
void ClearPixels(WindowPixels& out, const PicturePlace& keep = {});

}  // namespace window
