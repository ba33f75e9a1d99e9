#pragma once

// Which scan lines of its cell the hardware cursor covers.

#include <cstdint>
#include <optional>

namespace vga {

struct CursorLines {
  int first = 0;  // 0-15, first <= last
  int last = 0;
  friend constexpr bool operator==(const CursorLines&, const CursorLines&) = default;
};

// The lines of the 16-line cell that the cursor shape (the int 10h function
// 1 word: start line in the high byte, end line in the low byte) lights, or
// nothing when it hides the cursor.
std::optional<CursorLines> CursorLinesOfShape(std::uint16_t shape);

}  // namespace vga
