#pragma once

// The toolkit's one object: a framed rectangle of the text screen with its
// own colours, frame characters, optional title and shadow, and optionally a
// saved copy of the screen underneath.

#include <array>
#include <cstdint>
#include <memory>

#include "screen/pstring.h"
#include "screen/rect_store.h"

namespace toolkit {

using screen::PString;

// 13 attribute bytes: 0 interior, 1 title, 2 unused, 3 edited field,
// 4 shadow, 5-8 top/bottom/left/right edge, 9-12 the corners (TL, TR, BL, BR).
using ColourScheme = std::array<std::uint8_t, 13>;
// 8 characters: top, bottom, left, right, top-left, top-right, bottom-left,
// bottom-right.
using FrameSet = std::array<std::uint8_t, 8>;

extern const ColourScheme PanelScheme;
extern const ColourScheme DarkScheme;

// The five frame sets, numbered 1-5 in this order.
extern const std::array<FrameSet, 5> FrameSets;
extern const FrameSet& SingleFrame;
extern const FrameSet& DoubleFrame;
extern const FrameSet& DoubleSingleFrame;
extern const FrameSet& DoubleTopFrame;
extern const FrameSet& BlockFrame;

struct Window;

// Releasing a window is its Done: the saved background goes back on the
// screen, then the window is freed.
struct WindowDone {
  void operator()(Window* window) const;
};
using WindowPtr = std::unique_ptr<Window, WindowDone>;

struct Window {
  Window() = default;
  // A window owns its saved background: copies would put it back twice.
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  std::uint8_t InnerWidth = 0;
  std::uint8_t InnerHeight = 0;
  bool Hidden = true;
  std::uint8_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  PString Title;  // at most 80 characters
  ColourScheme Colours{};
  FrameSet Frame{};
  std::uint8_t Shadow = 0;  // 0 none, 2 attribute only, any other "░"
  bool SaveBackground = false;
  bool BackgroundSaved = false;
  screen::SavedRect* Saved = nullptr;  // owned while BackgroundSaved

  // Drawing and the opening effects.
  void Open(bool Draw, std::uint8_t Effect, std::uint16_t DelayMs);
  void Clear();
  void WriteAt(std::uint8_t X, std::uint8_t Y, std::uint8_t Attr, const PString& Text);
  void WriteCentred(std::uint8_t Y, std::uint8_t Attr, const PString& Text);
  void CursorTo(std::uint8_t X, std::uint8_t Y);
};

// Creates a window on the heap; nothing is drawn. The caller owns it.
WindowPtr Init(std::uint8_t X1, std::uint8_t Y1, std::uint8_t X2, std::uint8_t Y2,
               const PString& Title, const ColourScheme& Colours, const FrameSet& Frame,
               std::uint8_t Shadow, bool SaveBackground);
// Puts back the saved background, if any, and releases the window.
void Done(WindowPtr& window);

}  // namespace toolkit
