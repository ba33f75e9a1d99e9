#pragma once

// One rectangle in a window's style: the drawing step of Window::Open.

#include "toolkit/window.h"

namespace toolkit {

// The values of the running Open that every rectangle it draws reads.
struct OpenState {
  bool Draw = false;
  bool TitleShown = false;
  int TitleCol = 0;
};

// Frame edges, corners, interior, shadow, then the title, in that order, over
// columns left..right and rows top..bottom.
void DrawRect(const Window& window, const OpenState& open, int left, int top, int right,
              int bottom);

}  // namespace toolkit
