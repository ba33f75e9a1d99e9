#include "window/sdl_display.h"

#include <cstddef>
#include <cstdint>

#include "window/scaled_blit.h"
#include "window/sdl_library.h"
#include "window/window_size.h"

namespace window {

SdlDisplay::~SdlDisplay() {
  if (texture_ != nullptr) Sdl().DestroyTexture(texture_);
  if (renderer_ != nullptr) Sdl().DestroyRenderer(renderer_);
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
  // size that runs off the usable area with it is made smaller.
  int top = 0, left = 0, bottom = 0, right = 0;
  if (Sdl().GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
    PictureSize framed =
        FirstWindowSize({usable.w, usable.h}, {left + right, top + bottom}, monitorAspect);
    if (framed != size) {
      Sdl().SetWindowSize(window_, framed.width, framed.height);
      Sdl().SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
  }
  if (!monitorAspect) {
    // The window system's own pixels (shared memory on X11), not a texture
    // behind the surface: a changed rectangle costs its pixels alone.
    Sdl().SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Surface* surface = Sdl().GetWindowSurface(window_);
    surfaceRoute_ = surface != nullptr && surface->format->BytesPerPixel == 4;
    if (surfaceRoute_) {
      DrawOnSurface({}, true);
      return true;
    }
  }
  renderer_ = Sdl().CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) return fail("cannot draw in the window");
  // Whole multiples only, with black bars round them: every VGA pixel the
  // same size.
  Sdl().RenderSetLogicalSize(renderer_, logical.width, logical.height);
  Sdl().RenderSetIntegerScale(renderer_, SDL_TRUE);
  // Crisp pixels at square aspect; the 4:3 stretch of 400 lines to 540 is
  // smoothed, as a monitor's beam was.
  Sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, monitorAspect ? "linear" : "nearest");
  texture_ = Sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                 vga::kImageWidth, vga::kImageHeight);
  if (texture_ == nullptr) return fail("cannot make the picture's texture");
  Sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  Sdl().RenderClear(renderer_);
  Sdl().RenderPresent(renderer_);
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
  const PicturePlace place = PlacePicture(out.size);
  PicturePlace drawn;
  if (whole) {
    ClearPixels(out);
    drawn = {0, 0, surface->w, surface->h};
  }
  if (image_ != nullptr) {
    PicturePlace picture = BlitScaled(*image_, whole ? vga::kWholePicture : changed, place, out);
    if (!whole) drawn = picture;
  }
  if (drawn.width <= 0 || drawn.height <= 0) return;
  const SDL_Rect rect{drawn.x, drawn.y, drawn.width, drawn.height};
  Sdl().UpdateWindowSurfaceRects(window_, &rect, 1);
}

void SdlDisplay::Show(const vga::VgaImage& image, const vga::PixelRect& changed) {
  if (changed.empty()) return;
  if (surfaceRoute_) {
    image_ = &image;
    DrawOnSurface(changed, false);
    return;
  }
  // Only the part that changed goes to the texture, which keeps the rest.
  const SDL_Rect rect{changed.x, changed.y, changed.width, changed.height};
  const std::uint8_t* first =
      image.rgba.data() + (std::size_t(changed.y) * vga::kImageWidth + changed.x) * 4;
  Sdl().UpdateTexture(texture_, &rect, first, vga::kImageWidth * 4);
  Repaint();
}

void SdlDisplay::Repaint() {
  if (surfaceRoute_) {
    DrawOnSurface({}, true);
    return;
  }
  Sdl().RenderClear(renderer_);
  Sdl().RenderCopy(renderer_, texture_, nullptr, nullptr);
  Sdl().RenderPresent(renderer_);
}

void SdlDisplay::Resized(int width, int height) {
  if (surfaceRoute_) {
    Repaint();  // the new surface is drawn anew: it may hold anything
    return;
  }
  // Below the picture's own size whole multiples would crop it.
  Sdl().RenderSetIntegerScale(
      renderer_, FitsWholeMultiples({width, height}, monitorAspect_) ? SDL_TRUE : SDL_FALSE);
  Repaint();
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
