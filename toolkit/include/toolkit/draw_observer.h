#pragma once

// A watch on the rectangles that Window::Open draws, for tests: the program
// sets none. The observer sees each rectangle before its cells are written.

#include <functional>

namespace toolkit {

struct DrawnRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool TitleShown = false;
  friend bool operator==(const DrawnRect&, const DrawnRect&) = default;
};

using DrawObserver = std::function<void(const DrawnRect&)>;

// An empty observer stops the watch.
void SetDrawObserver(DrawObserver observer);

}  // namespace toolkit
