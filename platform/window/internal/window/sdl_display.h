#pragma once

// The window itself: an SDL window whose own surface takes the VGA
// picture, scaled by our blit, with only the changed rectangles sent to the
// screen. Letterboxed at integer scales when resized; never smaller than
// the picture where the window manager keeps the minimum size, and scaled
// down whole where a window is smaller anyway. The 4:3 stretch is the same
// blit with rows shown once or twice, as the scan lines fall.

#include <SDL.h>

#include <string>

#include "vga/pixel_display.h"
#include "vga/vga_image.h"
#include "window/scaled_blit.h"

namespace window {

class SdlDisplay {
 public:
  // Opens nothing; Open does. SDL's video subsystem must be up.
  SdlDisplay() = default;
  ~SdlDisplay();
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  // False (and `*whyNot` says why) when the window cannot be made.
  bool Open(bool monitorAspect, std::string* whyNot);
  // Shows a new picture, of which only `changed` differs from the last.
  void Show(const vga::VgaImage& image, const vga::PixelRect& changed);
  // Shows the last picture again (after the window was uncovered or resized).
  void Repaint();
  // The window's inside has a new size.
  void Resized();
  void ToggleFullScreen();
  void SetTitle(const std::string& title);
  Uint32 WindowId() const;

 private:
  SDL_Window* window_ = nullptr;
  bool monitorAspect_ = false;
  // The picture last shown (the pixel display's, which outlives this).
  const vga::VgaImage* image_ = nullptr;
  // For the surface's size, made anew when it changes; until then (and at
  // first) the window's pixels may hold anything, so all of it is drawn.
  PictureScaling scaling_;
  PictureSize scaledFor_;
  // Draws `changed` of the last picture through the surface, or all of it
  // on black with `whole`.
  void DrawOnSurface(const vga::PixelRect& changed, bool whole);
};

}  // namespace window
