#pragma once

// How large the VGA picture is shown: an integer multiple of its 720x400
// (or 720x540 at a monitor's aspect).

namespace window {

struct PictureSize {
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The logical picture: 720x400, or 720x540 stretched as a 4:3 monitor did.
PictureSize LogicalPicture(bool monitorAspect);

// The window's first size on a desktop with `usable` room: twice the
// picture where that fits, else once.
PictureSize FirstWindowSize(PictureSize usable, bool monitorAspect);

}  // namespace window
