#pragma once

// Tests of the window on its own under SDL's dummy video driver, which SDL
// keeps up for a whole suite.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "window/sdl_library.h"

namespace window {

class DummyVideoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    sdlUp_ = LoadSdl(&why_);
    if (!sdlUp_) return;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdlUp_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!sdlUp_) why_ = SDL_GetError();
  }
  static void TearDownTestSuite() {
    if (sdlUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  void SetUp() override {
    if (!sdlUp_) GTEST_SKIP() << "SDL's dummy video driver cannot start: " << why_;
  }

  static inline bool sdlUp_ = false;
  static inline std::string why_;
};

}  // namespace window
