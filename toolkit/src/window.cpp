/*
 * Creates, writes into and releases framed windows on the text screen. Init returns a hidden
 * window, and Clear, the writing methods and CursorTo do nothing while it stays hidden. Their
 * coordinates count from the frame, so 1 is the first interior column or row.
 */
#include "toolkit/window.h"

#include <utility>

#include "screen/console.h"
#include "screen/screen_primitives.h"

namespace toolkit {
namespace {

constexpr std::size_t kMaxTitle = 80;

// A window with no interior along an axis (X1 = X2) gets 0, not a wrapped 255,
// so no caller sizes a field by it.
std::uint8_t InnerSize(int low, int high) {
  // Edges at 10 and 20 leave 9 cells, 11 to 19.
  return static_cast<std::uint8_t>(high - low - 1 < 0 ? 0 : high - low - 1);
}

}  // namespace

WindowPtr Init(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2,
               const PString& Title, const ColourScheme& Colours, const FrameSet& Frame,
               std::uint8_t Shadow, bool SaveBackground) {
  PString title = Title;
  title.Truncate(kMaxTitle);
  // Heap exhaustion ends the run through the new handler; new never returns
  // null here.
  WindowPtr window(new Window);
  // Corners may come in either order; sizes and drawing loops rely on the lower one being first,
  // so this precedes InnerSize.
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  window->InnerWidth = InnerSize(X1, X2);
  window->InnerHeight = InnerSize(Y1, Y2);
  window->Hidden = true;
  window->Colours = Colours;
  window->Title = title;
  window->X1 = X1;
  window->Y1 = Y1;
  window->X2 = X2;
  window->Y2 = Y2;
  window->Frame = Frame;
  window->Shadow = Shadow;
  window->SaveBackground = SaveBackground;
  window->BackgroundSaved = false;
  return window;
}

void WindowDone::operator()(Window* window) const {
  if (window->BackgroundSaved) {
    screen::RestoreRect(window->Saved, true);
    window->Saved = nullptr;
    window->BackgroundSaved = false;
  }
  delete window;
}

void Done(WindowPtr& window) {
  // Runs WindowDone and leaves the pointer null, so a second Done does nothing.
  window.reset();
}

void Window::Clear() {
  if (Hidden) return;
  for (int row = Y1 + 1; row <= Y2 - 1; ++row) {
    for (int column = X1 + 1; column <= X2 - 1; ++column) {
      screen::PutCell(column, row, ' ', Colours[0]);
    }
  }
}

void Window::WriteAt(std::uint8_t X, std::uint8_t Y, std::uint8_t Attr, const PString& Text) {
  // A row on or outside the frame drops the whole text, whereas columns are tested per character,
  // so long text is clipped.
  if (Hidden || Y == 0 || Y1 + Y >= Y2) return;
  const int row = Y1 + Y;
  for (std::size_t k = 1; k <= Text.size(); ++k) {
    const int column = X1 + X + static_cast<int>(k) - 1;
    if (X1 < column && column < X2) screen::PutCell(column, row, Text.Byte(k - 1), Attr);
  }
}

// With X1 = 10 and X2 = 20, three characters start at x = 4 and fill columns 14..16; four also
// start at 4, after the even-length step. Text longer than `width` is not written at all.
void Window::WriteCentred(std::uint8_t Y, std::uint8_t Attr, const PString& Text) {
  const int length = static_cast<int>(Text.size());
  const int width = X2 - X1;
  if (length > width) return;
  // length <= width <= 255 keeps X within 0..128.
  int x = width / 2 - length / 2;
  if (length % 2 == 0) ++x;
  WriteAt(static_cast<std::uint8_t>(x), Y, Attr, Text);
}

// Not limited to the interior: EditLine may put the cursor just right of a full field.
void Window::CursorTo(std::uint8_t X, std::uint8_t Y) {
  if (Hidden) return;
  screen::BoundConsole().PlaceCursor(X1 + X, Y1 + Y);
}

}  // namespace toolkit
