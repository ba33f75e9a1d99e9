// The PC cursor's shape word as the terminal's cursor.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "bytestream/cursor_appearance.h"
#include "bytestream/presenter.h"
#include "screen/machine.h"
#include "screen/snapshot.h"
#include "support/test_case.h"

namespace bytestream {
namespace {

// Whether the cursor shows, and in what style when it does.
using Look = std::pair<bool, CursorStyle>;

TEST(CursorShape, ShapeWord_GivesVisibilityAndStyle) {
  const support::TestCase<std::uint16_t, Look> cases[] = {
      {0x0607, {true, CursorStyle::Underline}, "mode 3's default"},
      {0x0007, {true, CursorStyle::Block}, "full cell"},
      {0x0307, {true, CursorStyle::Block}, "starts in the upper half"},
      {0x0407, {true, CursorStyle::Underline}, "starts in the lower half"},
      {0x0D0E, {true, CursorStyle::Underline}, "the VGA's 16-line cell"},
      {0x000F, {true, CursorStyle::Block}},
      {0x2000, {false, CursorStyle::Underline}, "the hidden shape"},
      {0x2607, {false, CursorStyle::Underline}, "bit 5 of the start byte hides it"},
      {0x0706, {false, CursorStyle::Underline}, "start below end"},
      {0x0E0D, {false, CursorStyle::Underline}},
  };
  support::ForEachCase(cases, [](std::uint16_t shape, const Look& look) {
    CursorAppearance a = AppearanceOfCursor({5, 7, shape});
    EXPECT_EQ(a.visible, look.first);
    if (look.first) {
      EXPECT_EQ(a.style, look.second);
    }
    EXPECT_EQ(a.column, 5);
    EXPECT_EQ(a.row, 7);
  });
}

// The terminal's cursor takes the colour of the character under it, as
// the VGA draws the cursor: a light theme's black cursor would vanish on
// the program's black cells.
TEST(CursorColour, FollowsTheForegroundUnderTheCursorAndIsSentOnlyWhenItChanges) {
  screen::Snapshot image;
  image.dac = screen::StandardVgaPalette();
  for (int i = 0; i < screen::kVideoBytes; i += 2) {
    image.video[i] = ' ';
    image.video[i + 1] = 0x07;
  }
  image.video[screen::CellOffset(10, 3) + 1] = 0x1E;  // yellow on blue
  image.video[screen::CellOffset(11, 3) + 1] = 0x0E;  // yellow on black
  Presenter presenter(TerminalCaps{.synchronizedUpdate = false});
  const std::string kGrey = "\x1b]12;#aaaaaa\x1b\\", kYellow = "\x1b]12;#ffff55\x1b\\";

  image.cursor = {5, 3, screen::kDefaultCursorShape};
  EXPECT_NE(presenter.Frame(image).find(kGrey), std::string::npos) << "first paint";
  image.cursor.column = 10;
  EXPECT_EQ(presenter.Frame(image), kYellow + "\x1b[5C");
  image.cursor.column = 11;  // the same colour on another background
  EXPECT_EQ(presenter.Frame(image), "\x1b[C");
  image.cursor.shape = screen::kHiddenCursorShape;
  image.cursor.column = 12;
  EXPECT_EQ(presenter.Frame(image), "\x1b[?25l");
  image.cursor.shape = screen::kDefaultCursorShape;
  EXPECT_EQ(presenter.Frame(image), kGrey + "\x1b[C\x1b[?25h");
  // The palette changes the colour the cursor is drawn in, as on the VGA.
  image.dac[screen::DacIndexOfColour(7)] = {0, 63, 0};
  EXPECT_NE(presenter.Frame(image).find("\x1b]12;#00ff00\x1b\\"), std::string::npos);
  // Redrawn from scratch, the colour is sent again.
  presenter.Invalidate();
  EXPECT_NE(presenter.Frame(image).find("\x1b]12;#00ff00\x1b\\"), std::string::npos);

  Presenter without(TerminalCaps{.synchronizedUpdate = false, .cursorColour = false});
  EXPECT_EQ(without.Frame(image).find("\x1b]12"), std::string::npos);
}

}  // namespace
}  // namespace bytestream
