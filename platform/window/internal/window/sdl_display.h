#pragma once

// The window itself: an SDL window, its renderer and the streaming texture
// the VGA picture goes into. Letterboxed at integer scales when resized;
// never smaller than the picture where the window manager keeps the
// minimum size, and scaled down whole where a window is smaller anyway.
// At square pixels the window's own surface takes the picture, scaled by
// our blit, and only the changed rectangles go to the screen; the 4:3
// stretch, smoothed, goes through a renderer and its texture.

#include <SDL.h>

#include <string>

#include "vga/pixel_display.h"
#include "vga/vga_image.h"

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
  // The window's inside is now `width` x `height`.
  void Resized(int width, int height);
  void ToggleFullScreen();
  void SetTitle(const std::string& title);
  Uint32 WindowId() const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool monitorAspect_ = false;
  // The surface route: the picture last shown (the pixel display's, which
  // outlives this) and whether the window already shows it all.
  bool surfaceRoute_ = false;
  const vga::VgaImage* image_ = nullptr;
  // Draws `changed` of the last picture through the surface, or all of it
  // on black with `whole`.
  void DrawOnSurface(const vga::PixelRect& changed, bool whole);
};

}  // namespace window
