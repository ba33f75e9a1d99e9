// The frames a board client is sent: CP437 bytes and only the control
// sequences every board client renders, read back by a terminal emulator
// that takes each byte as one character.

#include <gtest/gtest.h>

#include <string>

#include "board_caller.h"
#include "bytestream/presenter.h"
#include "codepage/cp437_glyphs.h"
#include "support/snapshot_builder.h"
#include "support/vterm_screen.h"

namespace board {
namespace {

using bytestream::Presenter;
using bytestream::TerminalCaps;

// PC colour to the ANSI colour of the same name (PC 1 blue is ANSI 4).
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

TerminalCaps BoardCaps() {
  return {.cp437 = true, .boardSubset = true};
}

bool SgrParameterAllowed(int p) {
  return p == 0 || p == 1 || p == 5 || p == 7 || (p >= 30 && p <= 37) || (p >= 40 && p <= 47);
}

// Empty when every control in `bytes` is CUP, SGR 0/1/5/7 with 30-37 and
// 40-47, ED, EL or the cursor hidden or shown; else the first that is not.
std::string OutsideTheSubset(const std::string& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x20 && b != 0x7F) continue;
    if (b != 0x1B) return "control byte " + std::to_string(b);
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') return "ESC not followed by [";
    std::size_t end = i + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
    if (end >= bytes.size()) return "unfinished sequence";
    const std::string params = bytes.substr(i + 2, end - i - 2);
    const char final = bytes[end];
    const std::string whole = bytes.substr(i, end - i + 1);
    i = end;
    if (params + final == "?25h" || params + final == "?25l") continue;
    if (final == 'J' && (params.empty() || params == "2")) continue;
    if (final == 'K' && (params.empty() || params == "0")) continue;
    if (final == 'H' && params.find_first_not_of("0123456789;") == std::string::npos) continue;
    if (final != 'm' || params.find_first_not_of("0123456789;") != std::string::npos) {
      return "sequence " + whole.substr(1);
    }
    std::size_t at = 0;
    while (at <= params.size()) {
      std::size_t semi = params.find(';', at);
      if (semi == std::string::npos) semi = params.size();
      const std::string p = params.substr(at, semi - at);
      if (!SgrParameterAllowed(p.empty() ? 0 : std::stoi(p))) return "SGR " + whole.substr(1);
      at = semi + 1;
    }
  }
  return "";
}

// Every glyph byte but the blanks, each in its own attribute: all of the
// 16 foreground and 8 background colours, with and without blink.
screen::Snapshot EveryGlyphAndAttribute() {
  screen::Snapshot image = support::FilledSnapshot(' ', 0x07);
  for (int i = 0; i < 25 * 80; ++i) {
    image.video[2 * i] = static_cast<std::uint8_t>(1 + i % 254);
    image.video[2 * i + 1] = static_cast<std::uint8_t>(i % 256);
  }
  return image;
}

// A glyph the client shows as itself (the controls have stand-ins).
bool ShownAsItself(std::uint8_t glyph) {
  return glyph >= 0x20 && glyph != 0x7F;
}

// A board client's screen, without autowrap as the session starts, fed the
// frames as the code page 437 bytes they go out as.
struct BoardClient {
  BoardClient() { vt.Feed("\x1b[?7l"); }
  void Feed(const std::string& frame) { vt.Feed(boardtest::Cp437Stream(frame)); }
  // A frame that must stay in the subset every client renders.
  void Take(const std::string& frame) {
    EXPECT_EQ(OutsideTheSubset(frame), "");
    Feed(frame);
  }
  support::VtermScreen vt{80, 25, true};
};

TEST(BoardPresenter, FramesStayInTheSubsetAndShowCp437BytesInTheSixteenColours) {
  Presenter presenter(BoardCaps());
  BoardClient client;
  const support::VtermScreen& vt = client.vt;
  screen::Snapshot image = EveryGlyphAndAttribute();
  client.Take(presenter.Frame(image));
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const std::uint8_t glyph = image.video[screen::CellOffset(column, row)];
      const std::uint8_t attr = image.video[screen::CellOffset(column, row) + 1];
      const VTermScreenCell cell = vt.Cell(column, row);
      SCOPED_TRACE("cell " + std::to_string(column) + "," + std::to_string(row));
      if (ShownAsItself(glyph)) {
        EXPECT_EQ(static_cast<std::uint32_t>(cell.chars[0]),
                  static_cast<std::uint32_t>(codepage::Cp437CodePoint(glyph)));
      }
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.bg));
      EXPECT_EQ(cell.bg.indexed.idx, kPcToAnsi[(attr >> 4) & 7]);
      if (glyph == ' ') continue;  // a blank has no ink to colour
      EXPECT_EQ(cell.attrs.blink != 0, (attr & 0x80) != 0);
      ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg));
      EXPECT_EQ(cell.fg.indexed.idx, kPcToAnsi[attr & 7]);
      EXPECT_EQ(cell.attrs.bold != 0, (attr & 0x08) != 0) << "the bright eight as bold";
    }
  }
}

TEST(BoardPresenter, UpdatesUseNoScrollRepeatEraseOfCharactersNorCursorShape) {
  Presenter presenter(BoardCaps());
  BoardClient client;
  const support::VtermScreen& vt = client.vt;
  screen::Snapshot image = support::FilledSnapshot(' ', 0x1F);
  for (int row = 1; row <= 14; ++row) support::PutRun(image, row, 1, 80, 'A' + row, 0x1E);
  client.Feed(presenter.Frame(image));
  // Rows rising by one (a scroll would pay), a long run of one glyph (a
  // repeat would), a short gap in a row (an erase of characters would),
  // a visible cursor (its shape and colour would be set).
  screen::Snapshot next = image;
  for (int row = 1; row <= 13; ++row) support::PutRun(next, row, 1, 80, 'A' + row + 1, 0x1E);
  support::PutRun(next, 20, 1, 80, 0xDB, 0x4E);
  support::PutRun(next, 21, 1, 30, 'x', 0x1F);
  support::PutRun(next, 21, 31, 33, ' ', 0x1F);
  support::PutRun(next, 21, 34, 60, 'x', 0x1F);
  next.cursor = {10, 5, 0x0607};
  client.Take(presenter.Frame(next));
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const std::uint8_t glyph = next.video[screen::CellOffset(column, row)];
      EXPECT_EQ(static_cast<std::uint32_t>(vt.Glyph(column, row)),
                static_cast<std::uint32_t>(codepage::Cp437CodePoint(glyph)))
          << column << "," << row;
    }
  }
  EXPECT_EQ(vt.cursorColumn(), 10);
  EXPECT_EQ(vt.cursorRow(), 5);
}

TEST(BoardPresenter, FadeStepsAreDrawnInTheSixteenColours) {
  Presenter presenter(BoardCaps());
  screen::Snapshot image = support::FilledSnapshot('#', 0x1F);
  presenter.Frame(image);
  // Halfway to black: the colours go down to their nearest of the 16.
  for (screen::Rgb& entry : image.dac)
    entry = {static_cast<std::uint8_t>(entry.red / 3), static_cast<std::uint8_t>(entry.green / 3),
             static_cast<std::uint8_t>(entry.blue / 3)};
  const std::string frame = presenter.Frame(image);
  EXPECT_FALSE(frame.empty());
  EXPECT_EQ(OutsideTheSubset(frame), "");
}

TEST(BoardPresenter, LastCellOfTheScreenScrollsNothingWithWrapOff) {
  Presenter presenter(BoardCaps());
  support::VtermScreen vt(80, 25, true);
  vt.Feed("\x1b[?7l");
  screen::Snapshot image = support::FilledSnapshot(' ', 0x07);
  support::PutRun(image, 1, 1, 5, 'T', 0x07);
  support::PutRun(image, 25, 75, 80, 'E', 0x07);
  vt.Feed(boardtest::Cp437Stream(presenter.Frame(image)));
  EXPECT_EQ(vt.Text(1, 1, 5), "TTTTT");
  EXPECT_EQ(vt.Text(75, 25, 6), "EEEEEE");
}

TEST(BoardPresenter, Utf8CallerGetsTheSameSubsetWithUtf8Glyphs) {
  Presenter presenter({.utf8 = true, .boardSubset = true});
  screen::Snapshot image = support::FilledSnapshot(0xFA, 0x0B);
  const std::string frame = presenter.Frame(image);
  EXPECT_EQ(OutsideTheSubset(frame.substr(0, frame.find("\xC2\xB7"))), "");
  EXPECT_NE(frame.find("\xC2\xB7"), std::string::npos);
  EXPECT_EQ(frame.find('\xFA'), std::string::npos);
}

}  // namespace
}  // namespace board
