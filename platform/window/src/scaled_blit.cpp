/*
 * Fits the picture into a window and copies changed parts of it into the window's 32-bit pixels.
 * The place is computed first, then one lookup map per axis; the blit searches those maps to turn
 * a picture rectangle into window pixels, and reads them again to find each pixel's source. The
 * maps hold for one window size only, so a resize needs a new scaling. Clearing leaves the kept
 * rectangle untouched, so a blit of the whole picture has to fill it.
 */
#include "window/scaled_blit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace window {

PicturePlace PlacePicture(PictureSize window, bool monitorAspect) {
  const PictureSize logical = LogicalPicture(monitorAspect);
  const long w = logical.width, h = logical.height;
  PicturePlace place;
  if (FitsWholeMultiples(window, monitorAspect)) {
    // The tighter axis decides: 1500x900 with a 720x400 picture gives scale 2, so 1440x800 placed
    // at 30,50.
    const int scale = std::min(window.width / logical.width, window.height / logical.height);
    place.width = logical.width * scale;
    place.height = logical.height * scale;
  } else if (window.width * h <= window.height * w) {
    // The width is the limit here: a 600x400 window shows 720x400 as 600x333, with the spare rows
    // split above and below.
    place.width = window.width;
    place.height = static_cast<int>(window.width * h / w);
  } else {
    place.height = window.height;
    place.width = static_cast<int>(window.height * w / h);
  }
  place.x = (window.width - place.width) / 2;
  place.y = (window.height - place.height) / 2;
  return place;
}

namespace {

// For each of `to` window pixels, the one of `from` picture pixels it shows.
std::vector<int> NearestMap(int from, int to) {
  std::vector<int> map(static_cast<std::size_t>(std::max(to, 0)));
  // Since i stays below `to`, the result stays below `from`. From 400 rows to 540, window rows 0,
  // 1, 2, 3 show picture rows 0, 0, 1, 2.
  for (int i = 0; i < to; ++i) map[i] = static_cast<int>(static_cast<long>(i) * from / to);
  return map;
}

// The window pixels (from the place's edge) that show picture pixels
// [first, end): the map never decreases, so they are one run.
std::pair<int, int> ShowingRun(const std::vector<int>& map, int first, int end) {
  auto begin = std::lower_bound(map.begin(), map.end(), first);
  // When the picture is scaled down, some picture pixels have no entry in the map; both searches
  // then stop at the same place and the run is empty.
  auto past = std::lower_bound(begin, map.end(), end);
  return {static_cast<int>(begin - map.begin()), static_cast<int>(past - map.begin())};
}

}  // namespace

PictureScaling ScalePicture(PictureSize window, bool monitorAspect) {
  PictureScaling scaling;
  scaling.place = PlacePicture(window, monitorAspect);
  scaling.sourceColumn = NearestMap(vga::kImageWidth, scaling.place.width);
  scaling.sourceRow = NearestMap(vga::kImageHeight, scaling.place.height);
  return scaling;
}

PicturePlace BlitScaled(const vga::VgaImage& image, const vga::PixelRect& changed,
                        const PictureScaling& scaling, WindowPixels& out) {
  const PicturePlace& place = scaling.place;
  if (changed.empty() || place.width <= 0 || place.height <= 0) return {};
  auto [left, right] = ShowingRun(scaling.sourceColumn, changed.x, changed.x + changed.width);
  auto [top, bottom] = ShowingRun(scaling.sourceRow, changed.y, changed.y + changed.height);
  // In window pixels, cut to the window.
  left = std::max(place.x + left, 0);
  top = std::max(place.y + top, 0);
  right = std::min(place.x + right, out.size.width);
  bottom = std::min(place.y + bottom, out.size.height);
  if (right <= left || bottom <= top) return {};
  const PixelLayout& l = out.layout;
  const std::uint32_t* previous = nullptr;
  // No source row is negative, so the first row drawn is always converted.
  int previousRow = -1;
  for (int dy = top; dy < bottom; ++dy) {
    // Rows are stepped by the pitch in bytes, which may be more than the width times 4.
    auto* row = reinterpret_cast<std::uint32_t*>(out.pixels + std::size_t(dy) * out.pitch);
    const int sy = scaling.sourceRow[dy - place.y];
    // A picture row shown on several window rows is converted once.
    if (sy == previousRow) {
      std::memcpy(row + left, previous + left, std::size_t(right - left) * 4);
      continue;
    }
    const std::uint8_t* source = image.rgba.data() + std::size_t(sy) * vga::kImageWidth * 4;
    for (int dx = left; dx < right; ++dx) {
      const std::uint8_t* p = source + std::size_t(scaling.sourceColumn[dx - place.x]) * 4;
      // With shifts 16, 8 and 0, the bytes 12, 34, 56 (hex) become 123456; the picture's fourth
      // byte is not read.
      row[dx] = std::uint32_t{p[0]} << l.redShift | std::uint32_t{p[1]} << l.greenShift |
                std::uint32_t{p[2]} << l.blueShift | l.opaque;
    }
    previous = row;
    previousRow = sy;
  }
  return {left, top, right - left, bottom - top};
}

void ClearPixels(WindowPixels& out, const PicturePlace& keep) {
  for (int y = 0; y < out.size.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(out.pixels + std::size_t(y) * out.pitch);
    // The default `keep` has no height, so no row matches and the whole window is blackened.
    if (y >= keep.y && y < keep.y + keep.height) {
      const int left = std::clamp(keep.x, 0, out.size.width);
      // Using `left` as the lower bound keeps the two fills from overlapping when `keep` lies
      // partly outside the window.
      const int right = std::clamp(keep.x + keep.width, left, out.size.width);
      std::fill(row, row + left, out.layout.opaque);
      std::fill(row + right, row + out.size.width, out.layout.opaque);
    } else {
      std::fill(row, row + out.size.width, out.layout.opaque);
    }
  }
}

}  // namespace window
