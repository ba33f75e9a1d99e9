/*
 * Loads SDL2 at run time with dlopen and keeps its functions in one shared table, so LoadSdl must
 * have succeeded before Sdl is called.
 */
#include "window/sdl_library.h"

#include <dlfcn.h>

#include <cassert>

namespace window {
namespace {

SdlLibrary gSdl;
bool gLoaded = false;

}  // namespace

bool LoadSdl(std::string* whyNot) {
  if (gLoaded) return true;
  auto fail = [whyNot](std::string reason) {
    if (whyNot != nullptr) *whyNot = std::move(reason);
    return false;
  };
  // Debian's libsdl2-2.0-0 names it so.
  void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return fail(std::string("SDL2 is not installed: ") + dlerror());
  // Filled locally and copied to gSdl only after every lookup succeeds, so a failed load leaves
  // the shared table and gLoaded as they were.
  SdlLibrary table;
#define VORLAINE_SDL_LOOK_UP(name)                                                   \
  table.name = reinterpret_cast<decltype(table.name)>(dlsym(library, "SDL_" #name)); \
  if (table.name == nullptr) return fail("SDL2 lacks SDL_" #name);
  VORLAINE_SDL_FUNCTIONS(VORLAINE_SDL_LOOK_UP)
#undef VORLAINE_SDL_LOOK_UP
  gSdl = table;
  gLoaded = true;
  return true;
}

const SdlLibrary& Sdl() {
  assert(gLoaded && "SDL used before LoadSdl");
  return gSdl;
}

}  // namespace window
