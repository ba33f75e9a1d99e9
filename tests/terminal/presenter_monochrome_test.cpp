// A terminal without colours shows the screen as a monochrome display
// adapter does, read back through libvterm's cell attributes.

#include <gtest/gtest.h>

#include <string>

#include "bytestream/presenter.h"
#include "screen/machine.h"
#include "screen/snapshot.h"
#include "support/vterm_screen.h"

namespace bytestream {
namespace {

using support::VtermScreen;

// Only the colour mode is named; the other capabilities keep the defaults of TerminalCaps.
const TerminalCaps kMonochrome{.colour = ColourMode::Monochrome};

// What a cell with this attribute should look like. Bold and blink are checked only where a glyph
// is visible, so their values do not matter in the invisible rows.
struct Look {
  std::uint8_t attr;
  const char* what;
  bool visible, bold, underline, reverse, blink;
};

// One row per attribute, each cell an 'M' in it, every other cell blank.
screen::Snapshot AttributeRows(const Look* looks, int count) {
  // Row i + 1 carries looks[i], so count may not exceed the 25 rows of the screen.
  screen::Snapshot image;
  image.dac = screen::StandardVgaPalette();
  image.cursor.shape = screen::kHiddenCursorShape;
  // Video memory holds pairs of character and attribute, hence the step of two.
  for (int i = 0; i < screen::kVideoBytes; i += 2) {
    image.video[i] = ' ';
    image.video[i + 1] = 0x07;
  }
  for (int i = 0; i < count; ++i) {
    for (int c = 1; c <= 4; ++c) {
      // Column 4 gets the attribute on a space, to test reverse and underline where there is no
      // glyph.
      image.video[screen::CellOffset(c, i + 1)] = c == 4 ? ' ' : 'M';
      image.video[screen::CellOffset(c, i + 1) + 1] = looks[i].attr;
    }
  }
  return image;
}

TEST(MonochromeDisplay, AttributesShowAsBoldUnderlineReverseInvisibleAndBlink) {
  // In these rows bit 3 gives bold, bit 7 blink, and a foreground whose low three bits are 001
  // underline. Reverse needs a black foreground on light grey: 70h is reversed, 77h is plain.
  // Other backgrounds are ignored, so 1Fh is merely bold. For 87h, bit 7 is set over the plain
  // 07h, so it is normal text that blinks.
  const Look looks[] = {
      {0x07, "light grey on black", true, false, false, false, false},
      {0x0F, "white on black", true, true, false, false, false},
      {0x01, "blue on black", true, false, true, false, false},
      {0x09, "light blue on black", true, true, true, false, false},
      {0x70, "black on light grey", true, false, false, true, false},
      {0x78, "dark grey on light grey", true, true, false, true, false},
      {0xF0, "black on light grey, blinking", true, false, false, true, true},
      {0x00, "black on black", false, false, false, false, false},
      {0x08, "dark grey on black", false, false, false, false, false},
      {0x80, "black on black, blinking", false, false, false, false, false},
      {0x87, "light grey on black, blinking", true, false, false, false, true},
      {0x1F, "white on blue", true, true, false, false, false},
      {0x3B, "light cyan on cyan", true, true, false, false, false},
      {0x71, "blue on light grey", true, false, true, false, false},
      {0x77, "light grey on light grey", true, false, false, false, false},
  };
  const int count = static_cast<int>(sizeof looks / sizeof looks[0]);
  // The two passes take different paths: one paints onto a cleared screen, the other must also
  // switch off what earlier cells had on.
  for (bool firstPaint : {true, false}) {
    SCOPED_TRACE(firstPaint ? "first paint" : "update");
    support::VtermScreen vt(80, 25, true);
    Presenter presenter(kMonochrome);
    if (!firstPaint) {
      // Everything drawn before in another rendition: each change is an update.
      screen::Snapshot before = AttributeRows(looks, count);
      // The glyphs stay the same and every attribute becomes reverse, so the update has to act on
      // attributes alone.
      for (int i = 0; i < screen::kVideoBytes; i += 2) before.video[i + 1] = 0x70;
      vt.Feed(presenter.Frame(before));
    }
    vt.Feed(presenter.Frame(AttributeRows(looks, count)));
    for (int row = 1; row <= count; ++row) {
      const Look& look = looks[row - 1];
      SCOPED_TRACE(look.what);
      for (int column = 1; column <= 4; ++column) {
        const bool ink = column < 4;
        VTermScreenCell cell = vt.Cell(column, row);
        EXPECT_EQ(vt.Glyph(column, row), ink && look.visible ? U'M' : U' ') << column;
        // Default colours in every cell show that the presenter sent no colour at all, not even
        // black or light grey.
        EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) << column;
        EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) << column;
        // On a blank only reverse and underline can be seen.
        EXPECT_EQ(bool(cell.attrs.reverse), look.reverse) << column;
        EXPECT_EQ(bool(cell.attrs.underline), look.underline) << column;
        if (ink && look.visible) {
          EXPECT_EQ(bool(cell.attrs.bold), look.bold) << column;
          EXPECT_EQ(bool(cell.attrs.blink), look.blink) << column;
        }
      }
    }
    // Beside the rows, the plain blank of 07h.
    VTermScreenCell plain = vt.Cell(40, 1);
    // This fails if a rendition runs on past column 4, or if the update leaves the reverse of the
    // earlier frame.
    EXPECT_FALSE(plain.attrs.reverse || plain.attrs.underline);
  }
}

TEST(MonochromeDisplay, PaletteChangesShowNothing) {
  Look looks[] = {{0x1F, "", true, true, false, false, false}};
  screen::Snapshot image = AttributeRows(looks, 1);
  Presenter presenter(kMonochrome);
  // This frame also gives the presenter the picture that the next one is compared with.
  ASSERT_FALSE(presenter.Frame(image).empty());
  // The end of a fade: every entry black.
  for (screen::Rgb& e : image.dac) e = {0, 0, 0};
  EXPECT_EQ(presenter.Frame(image), "");
}

}  // namespace
}  // namespace bytestream
