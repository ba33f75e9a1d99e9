#pragma once

// The picture a VGA monitor shows in text mode 3: 720x400 pixels, 80x25
// cells of 9x16.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "screen/dac_colour.h"
#include "screen/machine.h"

namespace vga {

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;
inline constexpr int kImageWidth = screen::kColumns * kCellWidth;  // 720
inline constexpr int kImageHeight = screen::kRows * kCellHeight;   // 400

// RGBA, four bytes a pixel (red, green, blue, alpha), rows top to bottom.
// Alpha is always 255.
struct VgaImage {
  std::vector<std::uint8_t> rgba =
      std::vector<std::uint8_t>(std::size_t{kImageWidth} * kImageHeight * 4, 0);

  screen::Rgb8 Pixel(int x, int y) const {
    std::size_t at = (std::size_t(y) * kImageWidth + x) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
  }
  friend bool operator==(const VgaImage&, const VgaImage&) = default;
};

}  // namespace vga
