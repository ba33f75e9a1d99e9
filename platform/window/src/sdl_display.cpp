#include "window/sdl_display.h"

#include <cstdint>
#include <cstring>

#include "window/scaled_blit.h"
#include "window/sdl_library.h"
#include "window/window_size.h"

namespace window {

SdlDisplay::~SdlDisplay() {
  if (window_ != nullptr) Sdl().DestroyWindow(window_);
}

bool SdlDisplay::Open(bool monitorAspect, std::string* whyNot) {
  auto fail = [whyNot](const char* what) {
    if (whyNot != nullptr) *whyNot = std::string(what) + ": " + Sdl().GetError();
    return false;
  };
  monitorAspect_ = monitorAspect;
  SDL_Rect usable{0, 0, 720, 400};
  Sdl().GetDisplayUsableBounds(0, &usable);
  PictureSize size = FirstWindowSize({usable.w, usable.h}, {0, 0}, monitorAspect);
  window_ = Sdl().CreateWindow("vorlaine-appgen", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               size.width, size.height, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr) return fail("cannot open a window");
  PictureSize logical = LogicalPicture(monitorAspect);
  Sdl().SetWindowMinimumSize(window_, logical.width, logical.height);
  // The frame is known once the window manager has framed the window: a
  // size that runs off the usable area with it is made smaller. A manager
  // states the frame before it maps the window, so its word is in the
  // events already there when the window is up.
  Sdl().PumpEvents();
  int top = 0, left = 0, bottom = 0, right = 0;
  if (Sdl().GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
    PictureSize framed =
        FirstWindowSize({usable.w, usable.h}, {left + right, top + bottom}, monitorAspect);
    if (framed != size) {
      Sdl().SetWindowSize(window_, framed.width, framed.height);
      Sdl().SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  // On X11 the window system's own pixels (shared memory), not a GL
  // texture behind the surface, which would cost a GL context at start and
  // a copy of the whole window at every change. Other desktops have no such
  // pixels: SDL puts the surface on a texture of its own there.
  const char* driver = Sdl().GetCurrentVideoDriver();
  if (driver != nullptr && std::strcmp(driver, "x11") == 0) {
    Sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  SDL_Surface* surface = Sdl().GetWindowSurface(window_);
  if (surface == nullptr) return fail("cannot draw in the window");
  if (surface->format->BytesPerPixel != 4) {
    if (whyNot != nullptr) *whyNot = "cannot draw in the window: its pixels are not 32-bit";
    return false;
  }
  // Nothing is drawn yet: the first picture fills the whole window.
  return true;
}

void SdlDisplay::DrawOnSurface(const vga::PixelRect& changed, bool whole) {
  SDL_Surface* surface = Sdl().GetWindowSurface(window_);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
  const SDL_PixelFormat& f = *surface->format;
  WindowPixels out{static_cast<std::uint8_t*>(surface->pixels),
                   surface->pitch,
                   {surface->w, surface->h},
                   {f.Rshift, f.Gshift, f.Bshift, f.Amask}};
  if (scaledFor_ != out.size || scaling_.sourceRow.empty()) {
    // A surface of a new size holds nothing yet, whatever the event that
    // says so still waits in the queue.
    scaling_ = ScalePicture(out.size, monitorAspect_);
    scaledFor_ = out.size;
    whole = true;
  }
  PicturePlace drawn;
  if (whole) {
    ClearPixels(out, image_ != nullptr ? scaling_.place : PicturePlace{});
    drawn = {0, 0, surface->w, surface->h};
  }
  if (image_ != nullptr) {
    PicturePlace picture = BlitScaled(*image_, whole ? vga::kWholePicture : changed, scaling_, out);
    if (!whole) drawn = picture;
  }
  if (drawn.width <= 0 || drawn.height <= 0) return;
  const SDL_Rect rect{drawn.x, drawn.y, drawn.width, drawn.height};
  Sdl().UpdateWindowSurfaceRects(window_, &rect, 1);
}

void SdlDisplay::Show(const vga::VgaImage& image, const vga::PixelRect& changed) {
  if (changed.empty()) return;
  image_ = &image;
  DrawOnSurface(changed, false);
}

void SdlDisplay::Repaint() {
  if (image_ == nullptr) return;  // the first picture draws it all
  DrawOnSurface({}, true);
}

void SdlDisplay::Resized() {
  Repaint();  // the new surface is drawn anew: it may hold anything
}

void SdlDisplay::SetTitle(const std::string& title) {
  if (window_ != nullptr) Sdl().SetWindowTitle(window_, title.c_str());
}

void SdlDisplay::ToggleFullScreen() {
  bool full = (Sdl().GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  Sdl().SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Repaint();
}

Uint32 SdlDisplay::WindowId() const {
  return Sdl().GetWindowID(window_);
}

}  // namespace window
