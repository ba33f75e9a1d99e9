// The PC cursor's shape word as the terminal's cursor.

#include <gtest/gtest.h>

#include "terminal/cursor_appearance.h"

namespace terminal {
namespace {

struct ShapeCase {
  std::uint16_t shape;
  bool visible;
  CursorStyle style;
};

TEST(CursorShape, ShapeWord_GivesVisibilityAndStyle) {
  const ShapeCase cases[] = {
      {0x0607, true, CursorStyle::Underline},  // mode 3's default
      {0x0007, true, CursorStyle::Block},      // full cell
      {0x0307, true, CursorStyle::Block},      // starts in the upper half
      {0x0407, true, CursorStyle::Underline},  // starts in the lower half
      {0x0D0E, true, CursorStyle::Underline},  // the VGA's 16-line cell
      {0x000F, true, CursorStyle::Block},
      {0x2000, false, CursorStyle::Underline},  // the hidden shape
      {0x2607, false, CursorStyle::Underline},  // bit 5 of the start byte hides it
      {0x0706, false, CursorStyle::Underline},  // start below end
      {0x0E0D, false, CursorStyle::Underline},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE("shape " + std::to_string(c.shape));
    CursorAppearance a = AppearanceOfCursor({5, 7, c.shape});
    EXPECT_EQ(a.visible, c.visible);
    if (c.visible) {
      EXPECT_EQ(a.style, c.style);
    }
    EXPECT_EQ(a.column, 5);
    EXPECT_EQ(a.row, 7);
  }
}

}  // namespace
}  // namespace terminal
