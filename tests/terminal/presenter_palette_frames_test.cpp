// Frames in PcPalette mode as terminals take them: every frame that sets
// colours ends with more than the colours (some terminals repaint only once
// more output follows), and the size notice shows in colours of its own
// whatever a fade left in the palette.

#include <gtest/gtest.h>

#include <string>

#include "bytestream/presenter.h"
#include "colourful_snapshot.h"
#include "screen/machine.h"
#include "support/vterm_screen.h"

namespace bytestream {
namespace {

using support::VtermScreen;

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

TEST(PresenterPaletteFrames, NoFrameThatSetsColoursEndsWithTheColours) {
  for (bool synchronized : {false, true}) {
    TerminalCaps caps;
    caps.colour = ColourMode::PcPalette;
    caps.synchronizedUpdate = synchronized;
    Presenter presenter(caps);
    screen::Snapshot image = Colourful();
    // The first paint, a fade to black and back, one entry at a time.
    std::vector<std::string> frames{presenter.Frame(image)};
    for (int step = 0; step < 64; ++step) {
      for (screen::Rgb& e : image.dac) {
        for (std::uint8_t* v : {&e.red, &e.green, &e.blue}) *v = *v > 0 ? *v - 1 : 0;
      }
      frames.push_back(presenter.Frame(image));
    }
    for (int pc = 0; pc < 16; ++pc) {
      image.dac[screen::DacIndexOfColour(pc)] = screen::StandardVgaPalette()[pc];
      frames.push_back(presenter.Frame(image));
    }
    int recoloured = 0;
    for (const std::string& frame : frames) {
      if (frame.find("\x1b]4;") == std::string::npos) continue;
      ++recoloured;
      std::string_view body = frame;
      if (synchronized) {
        ASSERT_TRUE(EndsWith(body, "\x1b[?2026l"));
        body.remove_suffix(std::string_view("\x1b[?2026l").size());
      }
      EXPECT_FALSE(EndsWith(body, "\x1b\\")) << "a frame ends with OSC 4";
      EXPECT_EQ(frame.find("\x1b]4;"), frame.rfind("\x1b]4;")) << "more than one OSC 4";
    }
    EXPECT_GT(recoloured, 16) << "the fade set no colours";
  }
}

TEST(PresenterPaletteFrames, SizeNoticeAfterAFadeToBlack_IsReadable) {
  TerminalCaps caps;
  caps.colour = ColourMode::PcPalette;
  caps.synchronizedUpdate = false;
  Presenter presenter(caps);
  VtermScreen vt(60, 20, true);
  screen::Snapshot image = Colourful();
  vt.Feed(presenter.Frame(image));
  for (screen::Rgb& e : image.dac) e = {0, 0, 0};
  vt.Feed(presenter.Frame(image));
  vt.Feed(presenter.SizeNotice(60, 20));
  int shown = 0;
  for (int row = 1; row <= 20; ++row) {
    for (int column = 1; column <= 60; ++column) {
      if (vt.Glyph(column, row) == ' ') continue;
      VTermScreenCell cell = vt.Cell(column, row);
      VTermColor fg = vt.Rgb(cell.fg), bg = vt.Rgb(cell.bg);
      ++shown;
      // Light grey on black, as on a PC.
      EXPECT_EQ(fg.rgb.red, 0xaa);
      EXPECT_EQ(bg.rgb.red, 0);
      if (fg.rgb.red != 0xaa) return;
    }
  }
  EXPECT_GT(shown, 0) << "no notice";
}

}  // namespace
}  // namespace bytestream
