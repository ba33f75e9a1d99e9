#include "window/scaled_blit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace window {

PicturePlace PlacePicture(PictureSize window) {
  const int w = vga::kImageWidth, h = vga::kImageHeight;
  PicturePlace place;
  if (window.width >= w && window.height >= h) {
    const int scale = std::min(window.width / w, window.height / h);
    place.width = w * scale;
    place.height = h * scale;
  } else if (static_cast<long>(window.width) * h <= static_cast<long>(window.height) * w) {
    place.width = window.width;
    place.height = static_cast<int>(static_cast<long>(window.width) * h / w);
  } else {
    place.height = window.height;
    place.width = static_cast<int>(static_cast<long>(window.height) * w / h);
  }
  place.x = (window.width - place.width) / 2;
  place.y = (window.height - place.height) / 2;
  return place;
}

namespace {

// The first window pixel (from the place's edge) whose picture pixel is at
// or past `source`, for a span of `from` picture pixels shown as `to`.
int FirstShowing(int source, int from, int to) {
  return static_cast<int>((static_cast<long>(source) * to + from - 1) / from);
}

}  // namespace

PicturePlace BlitScaled(const vga::VgaImage& image, const vga::PixelRect& changed,
                        const PicturePlace& place, WindowPixels& out) {
  if (changed.empty() || place.width <= 0 || place.height <= 0) return {};
  const int w = vga::kImageWidth, h = vga::kImageHeight;
  PicturePlace drawn;
  drawn.x = place.x + FirstShowing(changed.x, w, place.width);
  drawn.y = place.y + FirstShowing(changed.y, h, place.height);
  const int right = place.x + FirstShowing(changed.x + changed.width, w, place.width);
  const int bottom = place.y + FirstShowing(changed.y + changed.height, h, place.height);
  drawn.x = std::max(drawn.x, 0);
  drawn.y = std::max(drawn.y, 0);
  drawn.width = std::min(right, out.size.width) - drawn.x;
  drawn.height = std::min(bottom, out.size.height) - drawn.y;
  if (drawn.width <= 0 || drawn.height <= 0) return {};
  const PixelLayout& l = out.layout;
  for (int dy = drawn.y; dy < drawn.y + drawn.height; ++dy) {
    const int sy = static_cast<int>(static_cast<long>(dy - place.y) * h / place.height);
    auto* row = reinterpret_cast<std::uint32_t*>(out.pixels + std::size_t(dy) * out.pitch);
    const std::uint8_t* source = image.rgba.data() + std::size_t(sy) * w * 4;
    for (int dx = drawn.x; dx < drawn.x + drawn.width; ++dx) {
      const int sx = static_cast<int>(static_cast<long>(dx - place.x) * w / place.width);
      const std::uint8_t* p = source + std::size_t(sx) * 4;
      row[dx] = std::uint32_t{p[0]} << l.redShift | std::uint32_t{p[1]} << l.greenShift |
                std::uint32_t{p[2]} << l.blueShift | l.opaque;
    }
  }
  return drawn;
}

void ClearPixels(WindowPixels& out) {
  for (int y = 0; y < out.size.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(out.pixels + std::size_t(y) * out.pitch);
    std::fill(row, row + out.size.width, out.layout.opaque);
  }
}

}  // namespace window
