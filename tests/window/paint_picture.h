/*
 * Fills rectangles of a picture's RGBA bytes with one opaque colour. Nothing is clipped, so a
 * rectangle must lie inside the picture.
 */
#pragma once

// Colours painted straight into a VGA picture, for the blit's tests.

#include <cstddef>
#include <cstdint>

#include "vga/pixel_display.h"
#include "vga/vga_image.h"

namespace window {

inline void Paint(vga::VgaImage& image, const vga::PixelRect& rect, std::uint8_t r, std::uint8_t g,
                  std::uint8_t b) {
  for (int y = rect.y; y < rect.y + rect.height; ++y) {
    for (int x = rect.x; x < rect.x + rect.width; ++x) {
      // Four bytes a pixel, row after row: with rows of 720, (9, 16) starts at byte 46116.
      std::uint8_t* p = image.rgba.data() + (std::size_t(y) * vga::kImageWidth + x) * 4;
      p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    }
  }
}

inline void Paint(vga::VgaImage& image, int x, int y, std::uint8_t r, std::uint8_t g,
                  std::uint8_t b) {
  Paint(image, {x, y, 1, 1}, r, g, b);
}

}  // namespace window
