// Only what changed is sent, with the cheapest motion and colour changes.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "bytestream/presenter.h"
#include "screen/machine.h"
#include "support/snapshot_builder.h"
#include "support/test_case.h"
#include "support/vterm_screen.h"
#include "support/vterm_screen_check.h"

namespace bytestream {
namespace {

using support::TerminalShows;
using support::VtermScreen;

// The cursor's colour has its own tests, in presenter_cursor_test.
TerminalCaps Caps(ColourMode mode) {
  // With the update brackets and the cursor colour off, a frame holds just drawing, motion and
  // cursor bytes, so the tests below can compare whole strings.
  return {.colour = mode, .synchronizedUpdate = false, .cursorColour = false};
}

// What mode 3 leaves: spaces in 07h, the standard palette; cursor hidden.
screen::Snapshot BlankScreen() {
  return support::FilledSnapshot(' ', 0x07);
}

// Columns and rows count from 1, as in the terminal's own addressing. A cell is two bytes, the
// glyph and then its attribute.
void Put(screen::Snapshot& image, int column, int row, std::uint8_t glyph, std::uint8_t attr) {
  image.video[screen::CellOffset(column, row)] = glyph;
  image.video[screen::CellOffset(column, row) + 1] = attr;
}

// A presenter that has painted a blank screen.
struct Painted {
  // The first paint's bytes are thrown away. What counts is the state it leaves in the presenter:
  // the next Frame returns the difference from the blank screen, with the pen already at 07h.
  explicit Painted(ColourMode mode) : presenter(Caps(mode)) { presenter.Frame(image); }
  screen::Snapshot image = BlankScreen();
  Presenter presenter;
};

TEST(PresenterDiff, UnchangedFrame_WritesNothing) {
  for (ColourMode mode : {ColourMode::Ansi16, ColourMode::Palette256, ColourMode::TrueColour}) {
    Painted p(mode);
    Put(p.image, 3, 4, 'x', 0x1E);
    p.image.cursor = {5, 6, screen::kDefaultCursorShape};
    EXPECT_FALSE(p.presenter.Frame(p.image).empty());
    EXPECT_EQ(p.presenter.Frame(p.image), "");
    // The third call shows that an empty frame leaves the remembered state as it was.
    EXPECT_EQ(p.presenter.Frame(p.image), "");
  }
}

TEST(PresenterDiff, HiddenCursorMoved_WritesNothing) {
  Painted p(ColourMode::Palette256);
  p.image.cursor = {40, 12, screen::kHiddenCursorShape};
  EXPECT_EQ(p.presenter.Frame(p.image), "");
}

TEST(PresenterDiff, UnchangedFrameInBrackets_StillWritesNothing) {
  // The default capabilities have the synchronized update on, unlike Caps(). The brackets go round
  // a frame that has content; an empty one must not send a bare pair.
  TerminalCaps caps;
  Presenter presenter(caps);
  screen::Snapshot image = BlankScreen();
  std::string first = presenter.Frame(image);
  EXPECT_EQ(first.substr(0, 8), "\x1b[?2026h");
  EXPECT_EQ(first.substr(first.size() - 8), "\x1b[?2026l");
  EXPECT_EQ(presenter.Frame(image), "");
  Put(image, 1, 1, 'A', 0x07);
  EXPECT_EQ(presenter.Frame(image), "\x1b[?2026h\x1b[HA\x1b[?2026l");
}

// The cells (column, row) that get a glyph, and the glyph.
using Cells = std::pair<std::vector<std::pair<int, int>>, std::uint8_t>;

// From column 11, after the glyph at 10, column 20 is ESC [9C in four bytes against ESC [20G in
// five. For column 30 both forms take five bytes and the absolute one is expected. A one-cell gap
// costs a single space, less than the three bytes of ESC [C.
TEST(PresenterDiff, ChangedCells_TakeTheCheapestMotion) {
  const support::TestCase<Cells, std::string> cases[] = {
      {{{{10, 5}}, 'A'}, "\x1b[5;10HA", "one cell"},
      {{{{1, 5}}, 'A'}, "\x1b[5HA", "first column"},
      {{{{1, 1}}, 'A'}, "\x1b[HA", "home"},
      {{{{10, 5}, {11, 5}}, 'A'}, "\x1b[5;10HAA", "adjacent cells"},
      {{{{10, 5}, {12, 5}}, 'A'}, "\x1b[5;10HA A", "a one-cell gap is drawn over"},
      {{{{10, 5}, {20, 5}}, 'A'}, "\x1b[5;10HA\x1b[9CA", "a longer gap is a relative move"},
      {{{{10, 5}, {30, 5}}, 'A'}, "\x1b[5;10HA\x1b[30GA", "a far one an absolute column"},
      {{{{2, 3}, {2, 4}}, 'A'}, "\x1b[3;2HA\x1b[4;2HA", "each row its own absolute move"},
      // After a glyph the terminal may draw at another width, only an
      // absolute column is trusted; drawing on needs no move at all.
      {{{{10, 5}, {20, 5}}, 0xFA},
       "\x1b[5;10H\xC2\xB7\x1b[20G\xC2\xB7",
       "gap after a wide-able glyph"},
      {{{{10, 5}, {12, 5}}, 0xFA}, "\x1b[5;10H\xC2\xB7 \xC2\xB7", "drawn-over gap after one"},
  };
  support::ExpectAllMatch(cases, [](const Cells& cells) {
    // A new presenter for each case, so no cursor position or pen colour carries over from the
    // case before.
    Painted p(ColourMode::Ansi16);
    for (auto [column, row] : cells.first) Put(p.image, column, row, cells.second, 0x07);
    return p.presenter.Frame(p.image);
  });
}

TEST(PresenterDiff, ColourChanges_SendOnlyThePartThatChanged) {
  Painted p(ColourMode::Ansi16);
  Put(p.image, 1, 1, 'A', 0x01);  // blue on black: ANSI 34
  Put(p.image, 2, 1, 'B', 0x02);  // green on black: only the foreground changes
  Put(p.image, 3, 1, 'C', 0x12);  // green on blue: only the background changes
  Put(p.image, 4, 1, 'D', 0x92);  // and blinking
  // Back to 12h, blinking is switched off by its own code 25. A full reset would lose the colours
  // too and they would have to be sent again.
  Put(p.image, 5, 1, 'E', 0x12);
  EXPECT_EQ(p.presenter.Frame(p.image), "\x1b[H\x1b[34mA\x1b[32mB\x1b[44mC\x1b[5mD\x1b[25mE");
}

TEST(PresenterDiff, Blank_IsDrawnWhateverTheForeground) {
  Painted p(ColourMode::Ansi16);
  Put(p.image, 1, 1, 'A', 0x0E);
  Put(p.image, 2, 1, ' ', 0x01);  // a blank's foreground cannot be seen
  Put(p.image, 3, 1, 'A', 0x0E);
  // Attribute 0Eh is PC yellow 14, ANSI 11 and so 93. It is sent once: the blank between needs no
  // colour change, which leaves the pen right for the second A.
  EXPECT_EQ(p.presenter.Frame(p.image), "\x1b[H\x1b[93mA A");
  // The same blank in another foreground is no change at all.
  Put(p.image, 2, 1, 0, 0x0C);
  // Glyph 0 counts as a blank like the space, and 01h and 0Ch share the black background, so the
  // cell looks the same.
  EXPECT_EQ(p.presenter.Frame(p.image), "");
}

TEST(PresenterDiff, TypedCharacter_WithTheCursorAfterIt_IsJustTheGlyph) {
  Painted p(ColourMode::Palette256);
  p.image.cursor = {19, 3, screen::kDefaultCursorShape};
  p.presenter.Frame(p.image);
  Put(p.image, 19, 3, 'a', 0x07);
  p.image.cursor.column = 20;
  // Drawing the glyph moves the terminal's cursor on to column 20, just where the image wants it,
  // so no motion follows.
  EXPECT_EQ(p.presenter.Frame(p.image), "a");
}

TEST(PresenterDiff, Cursor_ShapeVisibilityAndPlaceEachSentWhenTheyChange) {
  Painted p(ColourMode::Palette256);
  p.image.cursor = {20, 3, 0x0607};
  EXPECT_EQ(p.presenter.Frame(p.image), "\x1b[3 q\x1b[3;20H\x1b[?25h");
  p.image.cursor.shape = 0x0007;
  EXPECT_EQ(p.presenter.Frame(p.image), "\x1b[1 q");
  p.image.cursor.column = 25;
  EXPECT_EQ(p.presenter.Frame(p.image), "\x1b[5C");
  p.image.cursor.shape = screen::kHiddenCursorShape;
  EXPECT_EQ(p.presenter.Frame(p.image), "\x1b[?25l");
  p.image.cursor = {1, 10, 0x0007};
  // The block style is not sent again: it was the last one sent before the cursor was hidden, and
  // the hidden shape did not replace it. Column 1 is left out of the motion, being the default.
  EXPECT_EQ(p.presenter.Frame(p.image), "\x1b[10H\x1b[?25h");
}

TEST(PresenterDiff, CursorAfterDrawing_GoesBackWherePlaced) {
  for (ColourMode mode : {ColourMode::Ansi16, ColourMode::TrueColour}) {
    Painted p(mode);
    support::VtermScreen vt(80, 25, true);
    p.image.cursor = {30, 10, 0x0607};
    vt.Feed(Presenter(Caps(mode)).Frame(p.image));
    Presenter presenter(Caps(mode));
    vt.Feed(presenter.Frame(p.image));
    // The row is filled up to column 80, which leaves the terminal's cursor at the right edge. The
    // frame must bring it back to column 30 although image.cursor has not changed.
    for (int c = 1; c <= 80; ++c) Put(p.image, c, 10, 0xC4, 0x1F);
    vt.Feed(presenter.Frame(p.image));
    EXPECT_TRUE(TerminalShows(vt, p.image, Caps(mode)));
    EXPECT_EQ(vt.cursorColumn(), 30);
    EXPECT_EQ(vt.cursorRow(), 10);
  }
}

TEST(PresenterDiff, PaletteChange_RedrawsOnlyTheCellsThatUseTheEntry) {
  Painted p(ColourMode::TrueColour);
  for (int c = 1; c <= 3; ++c) {
    Put(p.image, c, 2, 'x', 0x01);
    Put(p.image, c, 3, 'y', 0x02);
  }
  support::VtermScreen vt(80, 25, true);
  Presenter presenter(Caps(ColourMode::TrueColour));
  vt.Feed(presenter.Frame(p.image));
  // The video bytes stay the same here, so comparing glyphs and attributes alone would miss this
  // change; the resolved colours have to be compared.
  p.image.dac[screen::DacIndexOfColour(1)] = {63, 0, 0};
  std::string bytes = presenter.Frame(p.image);
  EXPECT_NE(bytes.find("38;2;255;0;0"), std::string::npos) << bytes;
  // The three cells come as one run, with the colour sent once before them.
  EXPECT_NE(bytes.find("xxx"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find('y'), std::string::npos) << bytes;
  vt.Feed(bytes);
  EXPECT_TRUE(TerminalShows(vt, p.image, Caps(ColourMode::TrueColour)));
}

TEST(PresenterDiff, PaletteChangeWithinOnePaletteColour_WritesNothing) {
  Painted p(ColourMode::Palette256);
  Put(p.image, 1, 1, 'x', 0x01);
  p.presenter.Frame(p.image);
  // Both blues give entry 19, so the cell the terminal shows is unchanged although its DAC entry
  // is not.
  p.image.dac[screen::DacIndexOfColour(1)] = {0, 0, 43};  // 174 against 170: still cube 175
  EXPECT_EQ(p.presenter.Frame(p.image), "");
}

// FadeToBlack's passes: every component one level down, 64 times.
TEST(PresenterDiff, Fade_EndsBlackInEveryMode) {
  for (ColourMode mode : {ColourMode::Ansi16, ColourMode::Palette256, ColourMode::TrueColour}) {
    SCOPED_TRACE(static_cast<int>(mode));
    screen::Snapshot image = BlankScreen();
    // The 2000 cells fill 80 by 25 and go through attributes 00h to 7Fh, so each foreground and
    // background pair is there and no cell blinks.
    for (int i = 0; i < 2000; ++i) Put(image, i % 80 + 1, i / 80 + 1, 'A' + i % 26, i % 128);
    support::VtermScreen vt(80, 25, true);
    Presenter presenter(Caps(mode));
    vt.Feed(presenter.Frame(image));
    int framesSent = 0;
    for (int pass = 0; pass < 64; ++pass) {
      for (screen::Rgb& e : image.dac) {
        for (std::uint8_t* v : {&e.red, &e.green, &e.blue}) {
          // A level already at 0 has to stay there: the unsigned byte would wrap to 255 and light
          // the colour up again.
          if (*v > 0) --*v;
        }
      }
      std::string bytes = presenter.Frame(image);
      if (!bytes.empty()) ++framesSent;
      vt.Feed(bytes);
    }
    ASSERT_TRUE(TerminalShows(vt, image, Caps(mode)));
    VTermScreenCell cell = vt.Cell(40, 12);
    VTermColor fg = vt.Rgb(cell.fg);
    EXPECT_EQ(fg.rgb.red + fg.rgb.green + fg.rgb.blue, 0);
    // A real fade on a 24-bit terminal: a new picture on every pass that
    // changes a colour (every pass here: white needs all 63).
    if (mode == ColourMode::TrueColour) {
      // White starts at 63 and is black after pass 63, so pass 64 changes nothing and sends
      // nothing. With fewer colours, neighbouring levels can share an entry, so those modes have
      // no fixed count.
      EXPECT_EQ(framesSent, 63);
    }
  }
}

TEST(PresenterDiff, FirstPaintAndAfterInvalidate_ClearAndDrawEverything) {
  Presenter presenter(Caps(ColourMode::Palette256));
  screen::Snapshot image = BlankScreen();
  Put(image, 7, 7, 'q', 0x4E);
  // Reset, explicit colours (light grey on black), margins reset, clear.
  const std::string clear = "\x1b[0;38;5;248;48;5;16m\x1b[r\x1b[2J";
  EXPECT_EQ(presenter.Frame(image).substr(0, clear.size()), clear);
  support::VtermScreen vt(80, 25, true);
  // The terminal never got the first paint, and the presenter is not told of this text. The match
  // at the end therefore rests on the second paint alone.
  vt.Feed("\x1b[41mgarbage everywhere\x1b[5;5Hmore\x1b[?25h");
  // Without this the unchanged image would give an empty frame, and the garbage would stay.
  presenter.Invalidate();
  std::string again = presenter.Frame(image);
  EXPECT_EQ(again.substr(0, clear.size()), clear);
  vt.Feed(again);
  EXPECT_TRUE(TerminalShows(vt, image, Caps(ColourMode::Palette256)));
}

// Walks the bytes: our own CSI sequences are skipped, everything else is
// screen content and must be printable.
std::string ControlCharactersInContent(const std::string& bytes, bool utf8) {
  std::string found;
  for (std::size_t i = 0; i < bytes.size();) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b == 0x1B) {
      // Sequences that begin with ESC and something other than a bracket, such as the cursor
      // colour's ESC ], are reported too, so the caller must have them switched off.
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return "a lone ESC";
      i += 2;
      while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7E)) ++i;
      // Steps over the final byte, 40h to 7Eh, which belongs to the sequence and is not content.
      ++i;
      continue;
    }
    char32_t c = b;
    int length = 1;
    if (utf8 && b >= 0x80) {
      // A byte like 9Bh (the 8-bit CSI) may only appear inside a sequence.
      if (b < 0xC2 || b > 0xF4) return "a stray byte " + std::to_string(b);
      length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
      // Keeps the lead byte's payload: 5 bits for two bytes, 4 for three, 3 for four. E2 94 80
      // starts as 2, becomes 94h with the next byte and 2500h with the last.
      c = b & (0x3F >> (length - 1));
      for (int k = 1; k < length; ++k) {
        if (i + k >= bytes.size() || (bytes[i + k] & 0xC0) != 0x80) return "broken UTF-8";
        c = (c << 6) | (bytes[i + k] & 0x3F);
      }
    }
    // Refuses the control codes below 20h, DEL and the range 80h to 9Fh; without UTF-8, everything
    // above 7Eh as well.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || (!utf8 && c > 0x7E)) {
      found += " U+" + std::to_string(c);
    }
    i += length;
  }
  return found;
}

TEST(PresenterDiff, EveryByteOnScreen_ReachesTheTerminalAsAPrintableGlyph) {
  for (bool utf8 : {true, false}) {
    TerminalCaps caps = Caps(ColourMode::Palette256);
    caps.utf8 = utf8;
    Presenter presenter(caps);
    screen::Snapshot image = BlankScreen();
    // With 2000 cells each of the 256 byte values appears at least seven times, among them those
    // that would be control codes if sent as they are.
    for (int i = 0; i < 2000; ++i) Put(image, i % 80 + 1, i / 80 + 1, i % 256, 0x07);
    std::string bytes = presenter.Frame(image);
    EXPECT_EQ(ControlCharactersInContent(bytes, utf8), "") << (utf8 ? "UTF-8" : "ASCII");
    // The emulator gets the same encoding as the presenter, or it would read the bytes as other
    // characters.
    support::VtermScreen vt(80, 25, utf8);
    vt.Feed(bytes);
    EXPECT_TRUE(TerminalShows(vt, image, caps));
  }
}

}  // namespace
}  // namespace bytestream
