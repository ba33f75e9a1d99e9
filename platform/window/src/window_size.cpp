/*
 * Sizes the window in whole multiples of a 720-wide picture whose height depends on monitorAspect.
 */
#include "window/window_size.h"

#include <algorithm>

namespace window {

PictureSize LogicalPicture(bool monitorAspect) {
  return {720, monitorAspect ? 540 : 400};
}

PictureSize FirstWindowSize(PictureSize usable, PictureSize frame, bool monitorAspect) {
  PictureSize picture = LogicalPicture(monitorAspect);
  // Division truncates: 1920x1000 of room at 720x400 gives min(2, 2) = 2, so 1440x800.
  int scale = std::min((usable.width - frame.width) / picture.width,
                       (usable.height - frame.height) / picture.height);
  // Too little room gives 0 or less; one full picture is the minimum.
  scale = std::max(scale, 1);
  return {picture.width * scale, picture.height * scale};
}

bool FitsWholeMultiples(PictureSize window, bool monitorAspect) {
  PictureSize picture = LogicalPicture(monitorAspect);
  return window.width >= picture.width && window.height >= picture.height;
}

}  // namespace window
