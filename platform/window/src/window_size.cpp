/*
 * Works out the picture and window sizes in pixels, without calling SDL.
 */
#include "window/window_size.h"

namespace window {

PictureSize LogicalPicture(bool monitorAspect) {
  return {720, monitorAspect ? 540 : 400};
}

PictureSize FirstWindowSize(PictureSize usable, bool monitorAspect) {
  PictureSize picture = LogicalPicture(monitorAspect);
  // Both sides must fit: 1440x900 of room gives 1440x800, but only 720x540 at the monitor's
  // aspect.
  int scale = usable.width >= 2 * picture.width && usable.height >= 2 * picture.height ? 2 : 1;
  return {picture.width * scale, picture.height * scale};
}

}  // namespace window
