#pragma once

// SDL2, loaded only when a window is to be opened. SDL and the audio,
// X11 and Wayland libraries it brings cost a terminal run megabytes of
// resident memory for nothing, so the program does not link it: the
// window calls SDL through this table, filled from libSDL2 at run time.

#include <SDL.h>

#include <string>

namespace window {

// clang-format off
#define VORLAINE_SDL_FUNCTIONS(X) \
  X(CreateWindow) \
  X(DestroyWindow) \
  X(GetCurrentVideoDriver) \
  X(GetDisplayUsableBounds) \
  X(GetError) \
  X(GetWindowBordersSize) \
  X(GetWindowFlags) \
  X(GetWindowID) \
  X(GetWindowSurface) \
  X(InitSubSystem) \
  X(PollEvent) \
  X(PumpEvents) \
  X(PushEvent) \
  X(Quit) \
  X(RegisterEvents) \
  X(SetHint) \
  X(SetWindowFullscreen) \
  X(SetWindowMinimumSize) \
  X(SetWindowPosition) \
  X(SetWindowSize) \
  X(SetWindowTitle) \
  X(StartTextInput) \
  X(UpdateWindowSurfaceRects) \
  X(WaitEventTimeout)
// clang-format on

// SDL's functions that the window uses, by their names without "SDL_".
struct SdlLibrary {
#define VORLAINE_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  VORLAINE_SDL_FUNCTIONS(VORLAINE_SDL_POINTER)
#undef VORLAINE_SDL_POINTER
};

// Loads libSDL2 the first time (it stays loaded for the process); false,
// and `*whyNot` says why, when it is not installed or lacks a function.
bool LoadSdl(std::string* whyNot);

// The table, once LoadSdl has succeeded.
const SdlLibrary& Sdl();

}  // namespace window
