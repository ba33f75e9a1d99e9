/*
 * Scrolls pictures into the start of video memory, one row per retrace: the title rises from
 * below, a form picture comes down from above. Either way the whole picture stands in place after
 * kPictureRows steps.
 */
#include "app/picture_area.h"

#include <cassert>
#include <cstring>

#include "screen/machine.h"
#include "screen/screen_primitives.h"

namespace app {
namespace {

constexpr int kRowBytes = screen::kRowBytes;
constexpr std::size_t kMovedBytes = (kPictureRows - 1) * kRowBytes;  // 13 rows

const std::uint8_t* PictureRow(const Picture& picture, int row) {
  // Rows count from 1, so row 1 starts at byte 0.
  return picture.data() + (row - 1) * kRowBytes;
}

}  // namespace

void ShowTitlePicture() {
  const Picture& title = PictureTable[0];
  std::uint8_t* video = screen::VideoBuffer();
  for (int step = 1; step <= kPictureRows; ++step) {
    screen::WaitRetrace();
    std::memmove(video, video + kRowBytes, kMovedBytes);
    std::memcpy(video + kMovedBytes, PictureRow(title, step), kRowBytes);
  }
}

void ShowFormPicture(std::uint8_t number) {
  assert(number <= 2);
  // Entry 0 is the title, so form pictures 0 to 2 are entries 1 to 3.
  const Picture& form = PictureTable[number + 1];
  std::uint8_t* video = screen::VideoBuffer();
  // The last row enters first, and the 13 steps after it push it down to the bottom.
  for (int step = kPictureRows; step >= 1; --step) {
    screen::WaitRetrace();
    // memmove copies overlapping rows as if from the end, so nothing smears.
    std::memmove(video + kRowBytes, video, kMovedBytes);
    std::memcpy(video, PictureRow(form, step), kRowBytes);
  }
}

}  // namespace app
