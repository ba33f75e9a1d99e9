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
// It is also the window's smallest size, below which it would crop.
PictureSize LogicalPicture(bool monitorAspect);

// The window's first size on a desktop with `usable` room, when the window
// manager's frame adds `frame` (its borders' width and height) round it:
// the largest whole multiple of the picture that fits with its frame, and
// the picture once where not even that fits.
PictureSize FirstWindowSize(PictureSize usable, PictureSize frame, bool monitorAspect);

// Whether the picture, at least once its size, fits a window's inside
// `window`: at whole multiples only where it does, else scaled down whole.
bool FitsWholeMultiples(PictureSize window, bool monitorAspect);

}  // namespace window
