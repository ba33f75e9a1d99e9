#pragma once

// How the PC's hardware cursor looks, read from its shape word (start scan
// line in the high byte, end scan line in the low byte).

#include <cstdint>

#include "screen/dac_colour.h"
#include "screen/machine.h"

namespace bytestream {

enum class CursorStyle { Block, Underline };

struct CursorAppearance {
  bool visible = false;
  CursorStyle style = CursorStyle::Underline;
  int column = 1;  // 1-based, where PlaceCursor put it
  int row = 1;
  // The foreground of the character under it, as the VGA draws the cursor
  // (filled in by the presenter, which knows the screen).
  screen::Rgb8 colour{};
  friend constexpr bool operator==(const CursorAppearance&, const CursorAppearance&) = default;
};

// Hidden when bit 5 of the start byte is set (2000h) or the start line lies
// below the end line; a block when the start line lies in the upper half of
// the character cell, an underline otherwise.
CursorAppearance AppearanceOfCursor(const screen::CursorState& cursor);

}  // namespace bytestream
