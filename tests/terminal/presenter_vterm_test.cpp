// The presenter's bytes fed to a real terminal emulator reproduce the
// emulated screen cell for cell, over random screens and random runs of
// frames, in every colour mode and terminal size.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>

#include "bytestream/presenter.h"
#include "screen/machine.h"
#include "support/snapshot_builder.h"
#include "support/vterm_screen.h"
#include "support/vterm_screen_check.h"

namespace bytestream {
namespace {

using support::TerminalShows;
using support::VtermScreen;

// A run of frames made of the changes the program makes: cells and boxes
// written, picture rows scrolled in from above and below, palette entries
// changed and faded, the cursor moved and reshaped.
class FrameMaker {
 public:
  // The seed fixes the first picture and every later change, so a failing run can be repeated from
  // the seed in its trace.
  explicit FrameMaker(unsigned seed) : random_(seed) {
    image_.dac = screen::StandardVgaPalette();
    // A cell is two bytes, the glyph at the even offset and the attribute after it.
    for (int i = 0; i < screen::kVideoBytes; i += 2) {
      image_.video[i] = Glyph();
      image_.video[i + 1] = Attr();
    }
    image_.cursor = {1, 1, screen::kHiddenCursorShape};
  }

  // A reference to the live picture: the next Step() changes what it shows.
  const screen::Snapshot& image() const { return image_; }

  // The next frame: one to three random changes.
  void Step() {
    // The changes may overlap or undo one another, and a pick may change nothing, so a step does
    // not promise a different picture.
    int changes = Pick(1, 3);
    for (int i = 0; i < changes; ++i) Change();
  }

  void Change() {
    switch (Pick(0, 9)) {
      case 0:
        WriteCells();
        break;
      case 1:
        FillBox();
        break;
      case 2:
        MoveBlock(1, 14, true);
        break;  // the title rising: rows 2-14 up into 1-13
      case 3:
        MoveBlock(1, 14, false);
        break;  // a form dropping: rows 1-13 down into 2-14
      case 4: {
        // Stopping at 24 leaves room for a bottom row below the top one, so the block has at least
        // two rows and there is something to move.
        int top = Pick(1, 24);
        MoveBlock(top, Pick(top + 1, 25), Pick(0, 1) == 1);
        break;
      }
      case 5:
        ChangePalette();
        break;
      case 6:
        FadePalette();
        break;
      case 7:
        MoveCursor();
        break;
      case 8:
        FillRowsAlike();
        break;
      default:
        break;  // a frame in which nothing changed
    }
  }

 private:
  // Both ends are included, hence the "- 1" where an array index is picked.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // Mostly the glyphs of the program's screens, with every byte possible.
  std::uint8_t Glyph() {
    static constexpr std::uint8_t kCommon[] = {' ',  '$',  'a',  's', 0xFA, 0xB3, 0xC4, 0xDB,
                                               0xDC, 0xDF, 0xB0, 0,   255,  0x01, 127,  155};
    // One pick in four takes a byte from the full range; the other three draw from the list.
    if (Pick(0, 3) == 0) return static_cast<std::uint8_t>(Pick(0, 255));
    return kCommon[Pick(0, sizeof(kCommon) - 1)];
  }
  std::uint8_t Attr() {
    static constexpr std::uint8_t kCommon[] = {0x03, 0x07, 0x08, 0x0B, 0x0F, 0x3B, 0x78, 0x7F};
    if (Pick(0, 3) == 0) return static_cast<std::uint8_t>(Pick(0, 255));
    return kCommon[Pick(0, sizeof(kCommon) - 1)];
  }
  // Columns and rows count from 1. The pointer is to the glyph, with the attribute at [1]; writes
  // go straight into the picture.
  std::uint8_t* Cell(int column, int row) { return &image_.video[screen::CellOffset(column, row)]; }

  void WriteCells() {
    int column = Pick(1, 80), row = Pick(1, 25), n = Pick(1, 12);
    std::uint8_t attr = Attr();
    // The run is cut off at the right edge and does not wrap: from column 78 with n = 12 it writes
    // columns 78 to 80.
    for (int c = column; c < std::min(81, column + n); ++c) {
      Cell(c, row)[0] = Glyph();
      // About one cell in three draws an attribute of its own, so a run mixes long stretches of
      // one colour with sudden changes.
      Cell(c, row)[1] = Pick(0, 2) == 0 ? Attr() : attr;
    }
  }

  void FillBox() {
    int left = Pick(1, 80), top = Pick(1, 25);
    int right = Pick(left, 80), bottom = Pick(top, 25);
    std::uint8_t glyph = Glyph(), attr = Attr();
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) {
        Cell(c, r)[0] = glyph;
        Cell(c, r)[1] = attr;
      }
    }
  }

  // Rows top..bottom move by one row; the row that comes in is new.
  void MoveBlock(int top, int bottom, bool up) {
    // MoveRows shifts the rows and returns the number of the one left to fill, which gets fresh
    // content below so that it differs from the row it replaces.
    int incoming = support::MoveRows(image_, top, bottom, up);
    std::uint8_t attr = Attr();
    for (int c = 1; c <= 80; ++c) {
      Cell(c, incoming)[0] = Glyph();
      Cell(c, incoming)[1] = Pick(0, 4) == 0 ? Attr() : attr;
    }
  }

  // Rows that equal their neighbours, as the title's "$" field does.
  void FillRowsAlike() {
    int top = Pick(1, 20), bottom = Pick(top, 25);
    std::uint8_t glyph = Glyph(), attr = Attr();
    for (int r = top; r <= bottom; ++r) {
      for (int c = 1; c <= 80; ++c) {
        // The S in columns 7, 14 and so on to 77 keeps a row from being one repeated glyph, while
        // the rows stay equal to each other. Moving such rows changes nothing inside the block, a
        // case random cells would hardly ever produce.
        Cell(c, r)[0] = c % 7 == 0 ? 'S' : glyph;
        Cell(c, r)[1] = attr;
      }
    }
  }

  void ChangePalette() {
    int n = Pick(1, 4);
    for (int i = 0; i < n; ++i) {
      // The colour number is translated to its palette entry first. The same colour may be picked
      // twice, in which case the later value stays.
      screen::Rgb& e = image_.dac[screen::DacIndexOfColour(Pick(0, 15))];
      e = {static_cast<std::uint8_t>(Pick(0, 63)), static_cast<std::uint8_t>(Pick(0, 63)),
           static_cast<std::uint8_t>(Pick(0, 63))};
    }
  }

  // One pass of the fade: every component one level down.
  void FadePalette() {
    // The fade passes over the whole palette, including entries that no text colour uses.
    for (screen::Rgb& e : image_.dac) {
      for (std::uint8_t* v : {&e.red, &e.green, &e.blue}) {
        // A component at zero stays there; decrementing the unsigned byte would wrap it to 255.
        if (*v > 0) --*v;
      }
    }
  }

  void MoveCursor() {
    static constexpr std::uint16_t kShapes[] = {0x0607, 0x0007, 0x2000, 0x0E0D, 0x0D0E, 0x0307};
    image_.cursor.column = Pick(1, 80);
    image_.cursor.row = Pick(1, 25);
    // The shapes are two bytes wide, so the size is divided by that of one element to get the
    // count.
    image_.cursor.shape = kShapes[Pick(0, sizeof(kShapes) / sizeof(kShapes[0]) - 1)];
  }

  std::mt19937 random_;
  screen::Snapshot image_;
};

using Case = std::tuple<ColourMode, bool /* utf8 */, int /* columns */, int /* rows */,
                        bool /* back-colour erase */>;

class PresenterOnTerminal : public ::testing::TestWithParam<Case> {
 protected:
  TerminalCaps Caps() const {
    return {.colour = std::get<0>(GetParam()),
            .utf8 = std::get<1>(GetParam()),
            .backColourErase = std::get<4>(GetParam())};
  }
  support::VtermScreen MakeTerminal() const {
    return support::VtermScreen(std::get<2>(GetParam()), std::get<3>(GetParam()),
                                std::get<1>(GetParam()));
  }
  Presenter MakePresenter() const {
    Presenter presenter(Caps());
    // The presenter has to know the height: with 24 rows the terminal is one short of the 25-row
    // picture.
    presenter.SetTerminalRows(std::get<3>(GetParam()));
    return presenter;
  }
};

TEST_P(PresenterOnTerminal, RandomRunsOfFrames_ShowEveryCellAndTheCursor) {
  // Each seed gets a new terminal, presenter and picture, so no state carries over from one run to
  // the next.
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TerminalCaps caps = Caps();
    support::VtermScreen vt = MakeTerminal();
    Presenter presenter = MakePresenter();
    FrameMaker maker(seed);
    // The presenter works from what it has already sent, so every frame must reach the terminal,
    // in order.
    vt.Feed(presenter.Frame(maker.image()));
    ASSERT_TRUE(TerminalShows(vt, maker.image(), caps)) << "first paint";
    for (int frame = 1; frame <= 150; ++frame) {
      // At frames 50, 100 and 150 the presenter must repaint over a terminal that still shows the
      // previous picture, not a blank one.
      if (frame % 50 == 0) presenter.Invalidate();
      maker.Step();
      vt.Feed(presenter.Frame(maker.image()));
      // The assertion ends the test at the first mismatch, as later frames build on this one and
      // would only repeat the failure.
      ASSERT_TRUE(TerminalShows(vt, maker.image(), caps)) << "frame " << frame;
    }
  }
}

TEST_P(PresenterOnTerminal, TitleRisingAndFormDropping_ShowEveryStep) {
  TerminalCaps caps = Caps();
  support::VtermScreen vt = MakeTerminal();
  Presenter presenter = MakePresenter();
  FrameMaker maker(99);
  vt.Feed(presenter.Frame(maker.image()));
  // From here a copy is changed by hand; the maker only supplied the starting picture.
  screen::Snapshot image = maker.image();
  std::mt19937 random(7);
  // Points to the first byte of a row, so row(15) is also the end of row 14 in the half-open
  // ranges below.
  auto row = [&](int r) { return image.video.begin() + screen::CellOffset(1, r); };
  for (bool rising : {true, false, true}) {
    for (int step = 1; step <= 14; ++step) {
      if (rising) {
        // Rows 2 to 14 go to 1 to 13. The ranges overlap with the target in front, so copying
        // forwards reads each byte before it is overwritten.
        std::copy(row(2), row(15), row(1));
      } else {
        // Rows 1 to 13 go to 2 to 14. The target now lies behind the source, so the copy runs from
        // the end, and row(15) is where the target ends.
        std::copy_backward(row(1), row(14), row(15));
      }
      int incoming = rising ? 14 : 1;
      for (int c = 1; c <= 80; ++c) {
        image.video[screen::CellOffset(c, incoming)] = static_cast<std::uint8_t>(random() % 256);
        image.video[screen::CellOffset(c, incoming) + 1] = c < 40 ? 0x03 : 0x0F;
      }
      vt.Feed(presenter.Frame(image));
      ASSERT_TRUE(TerminalShows(vt, image, caps)) << (rising ? "rising" : "dropping") << step;
    }
  }
}

// The names must be unique and hold only letters, digits and underscores. Palette256 without UTF-8
// at 100 by 24 and without back-colour erase becomes "Palette256Ascii_100x24_NoBce".
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  // Indexed by the value of ColourMode, so the order has to follow that enumeration.
  static const char* kModes[] = {"Ansi16", "Palette256", "TrueColour", "PcPalette", "Monochrome"};
  return std::string(kModes[static_cast<int>(std::get<0>(info.param))]) +
         (std::get<1>(info.param) ? "Utf8" : "Ascii") + "_" +
         std::to_string(std::get<2>(info.param)) + "x" + std::to_string(std::get<3>(info.param)) +
         (std::get<4>(info.param) ? "" : "_NoBce");
}

// A chosen selection, not every combination: each colour mode appears with and without back-colour
// erase or UTF-8 only where listed, and a new mode needs its own lines here.
INSTANTIATE_TEST_SUITE_P(Modes, PresenterOnTerminal,
                         ::testing::Values(Case{ColourMode::TrueColour, true, 80, 25, true},
                                           Case{ColourMode::Palette256, true, 80, 25, true},
                                           Case{ColourMode::Ansi16, true, 80, 25, true},
                                           Case{ColourMode::TrueColour, true, 120, 40, true},
                                           Case{ColourMode::Palette256, false, 120, 40, true},
                                           Case{ColourMode::Ansi16, false, 80, 25, true},
                                           Case{ColourMode::Palette256, true, 80, 25, false},
                                           Case{ColourMode::TrueColour, true, 120, 40, false},
                                           Case{ColourMode::PcPalette, true, 80, 25, true},
                                           Case{ColourMode::PcPalette, false, 120, 40, false},
                                           Case{ColourMode::TrueColour, true, 80, 24, true},
                                           Case{ColourMode::Palette256, false, 100, 24, false},
                                           Case{ColourMode::Monochrome, true, 80, 25, true},
                                           Case{ColourMode::Monochrome, false, 80, 24, false}),
                         CaseName);

}  // namespace
}  // namespace bytestream
