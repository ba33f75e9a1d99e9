#include <algorithm>

#include "draw_rect.h"
#include "screen/machine.h"
#include "screen/rect_store.h"
#include "screen/screen_primitives.h"
#include "toolkit/window.h"

namespace toolkit {
namespace {

enum OpenEffect : std::uint8_t { kAtOnce = 0, kGrowColumn = 1, kGrowRow = 2 };

// Saves once in the window's life, so a later Open never saves the window's
// own image; the shadow's two columns and one row are part of the copy. The
// copy stops at the screen's edge: cells beyond it are never drawn, and a
// window reaching far off the screen must not ask for more than the screen.
void SaveBackgroundOnce(Window& w) {
  if (!w.SaveBackground || w.BackgroundSaved) return;
  const int right = std::min(w.Shadow == 0 ? w.X2 : w.X2 + 2, screen::kColumns);
  const int bottom = std::min(w.Shadow == 0 ? w.Y2 : w.Y2 + 1, screen::kRows);
  if (w.X1 > right || w.Y1 > bottom) return;  // nothing of it on the screen
  screen::SaveRect(w.X1, w.Y1, static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom),
                   w.Saved);
  w.BackgroundSaved = true;
}

// Cuts an over-long title for good and returns its first column.
int FitTitle(Window& w) {
  const int width = w.X2 - w.X1;
  const int length = static_cast<int>(w.Title.size());
  if (length > width - 1) {
    w.Title.Truncate(static_cast<std::size_t>(width - 1 < 0 ? 0 : width - 1));
    return w.X1 + 1;
  }
  return w.X1 + width / 2 - length / 2 + (length % 2 == 0 ? 1 : 0);
}

}  // namespace

void Window::Open(bool Draw, std::uint8_t Effect, std::uint16_t DelayMs) {
  SaveBackgroundOnce(*this);
  Hidden = false;
  OpenState open;
  open.Draw = Draw;
  open.TitleShown = false;
  if (!Title.empty()) open.TitleCol = FitTitle(*this);

  const int w = X2 - X1;
  const int h = Y2 - Y1;
  const int wEven = w % 2 == 0 ? 1 : 0;
  const int hEven = h % 2 == 0 ? 1 : 0;
  const int cx = X1 + w / 2;
  const int cy = Y1 + h / 2;
  auto step = [&](int left, int top, int right, int bottom) {
    screen::WaitMs(DelayMs);
    DrawRect(*this, open, left, top, right, bottom);
  };

  switch (Effect) {
    case kAtOnce:
      break;
    case kGrowColumn:
      for (int k = 0; k <= Y2 - cy - 1; ++k) step(cx - wEven, cy - k, cx + 1, cy + k + 1);
      for (int k = 0; k <= X2 - cx - 1; ++k) step(cx - wEven - k, Y1, cx + k + 1, Y2);
      break;
    case kGrowRow:
      for (int k = 0; k <= X2 - cx - 1; ++k) step(cx - wEven - k, cy - hEven, cx + k + 1, cy + 1);
      for (int k = 0; k <= Y2 - cy - 1; ++k) step(X1, cy - hEven - k, X2, cy + k + 1);
      break;
    default:
      return;  // opened, but nothing drawn
  }
  // The final draw, without a wait, is the only one with the title.
  open.TitleShown = !Title.empty();
  DrawRect(*this, open, X1, Y1, X2, Y2);
}

}  // namespace toolkit
