// In PcPalette mode the presenter draws with the 16 indexed colours and
// sets them to the DAC's colours: a palette change costs one OSC 4 per
// changed entry, never a cell. And the probe that decides on the mode.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/machine.h"
#include "terminal/palette_probe.h"
#include "bytestream/presenter.h"
#include "support/terminal_caps.h"
#include "support/test_case.h"
#include "support/vterm_screen_check.h"
#include "support/vterm_screen.h"

namespace bytestream {
namespace {

using support::TerminalShows;
using support::VtermScreen;
using terminal::PaletteProbe;

// Every attribute once, over the screen: all 16 colours in use.
screen::Snapshot Colourful() {
  screen::Snapshot image;
  for (int i = 0; i < screen::kVideoBytes; i += 2) {
    image.video[i] = static_cast<std::uint8_t>('A' + (i / 2) % 26);
    image.video[i + 1] = static_cast<std::uint8_t>((i / 2) % 256);
  }
  image.dac = screen::StandardVgaPalette();
  image.cursor = {1, 1, screen::kHiddenCursorShape};
  return image;
}

int Count(const std::string& bytes, const std::string& what) {
  int n = 0;
  for (std::size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) {
    ++n;
  }
  return n;
}

TEST(PresenterPalette, FirstPaint_SetsAll16ColoursAndDrawsWithIndexedOnes) {
  TerminalCaps caps = support::UnbracketedCaps(ColourMode::PcPalette);
  Presenter presenter(caps);
  screen::Snapshot image = Colourful();
  std::string bytes = presenter.Frame(image);
  EXPECT_EQ(Count(bytes, "\x1b]4;"), 16);
  // PC colour 1, DAC entry 1 (0,0,42): ANSI slot 4, blue.
  EXPECT_NE(bytes.find("\x1b]4;4;rgb:00/00/aa\x1b\\"), std::string::npos);
  // PC colour 6, DAC entry 20 (42,21,0): slot 3, the PC's brown.
  EXPECT_NE(bytes.find("\x1b]4;3;rgb:aa/55/00\x1b\\"), std::string::npos);
  EXPECT_EQ(bytes.find("38;"), std::string::npos) << "no 256-colour or RGB foreground";
  EXPECT_EQ(bytes.find("48;"), std::string::npos) << "no 256-colour or RGB background";
  support::VtermScreen vt(80, 25, true);
  vt.Feed(bytes);
  EXPECT_TRUE(TerminalShows(vt, image, caps));
}

TEST(PresenterPalette, DacChange_IsOneOsc4PerChangedEntryAndNoCell) {
  TerminalCaps caps = support::UnbracketedCaps(ColourMode::PcPalette);
  Presenter presenter(caps);
  screen::Snapshot image = Colourful();
  support::VtermScreen vt(80, 25, true);
  vt.Feed(presenter.Frame(image));
  // 6-bit (10,20,30) is 8-bit (40,81,121).
  image.dac[screen::DacIndexOfColour(1)] = {10, 20, 30};
  std::string bytes = presenter.Frame(image);
  EXPECT_EQ(bytes, "\x1b]4;4;rgb:28/51/79\x1b\\");
  vt.Feed(bytes);
  EXPECT_TRUE(TerminalShows(vt, image, caps));
  // An entry the attribute controller does not show is no change at all.
  image.dac[100] = {63, 0, 0};
  EXPECT_EQ(presenter.Frame(image), "");
}

TEST(PresenterPalette, FadePass_CostsOnlyTheEntriesThatChanged) {
  TerminalCaps caps = support::UnbracketedCaps(ColourMode::PcPalette);
  Presenter presenter(caps);
  screen::Snapshot image = Colourful();
  support::VtermScreen vt(120, 40, true);
  vt.Feed(presenter.Frame(image));
  for (int pass = 1; pass <= 64; ++pass) {
    int changing = 0;
    for (int pc = 0; pc < 16; ++pc) {
      screen::Rgb& e = image.dac[screen::DacIndexOfColour(pc)];
      changing += e.red > 0 || e.green > 0 || e.blue > 0;
    }
    for (screen::Rgb& e : image.dac) {
      for (std::uint8_t* v : {&e.red, &e.green, &e.blue}) *v = *v > 0 ? *v - 1 : 0;
    }
    std::string bytes = presenter.Frame(image);
    EXPECT_EQ(Count(bytes, "\x1b]4;"), changing) << "pass " << pass;
    EXPECT_LE(bytes.size(), 400u) << "pass " << pass;
    EXPECT_EQ(bytes.find("\x1b["), std::string::npos) << "pass " << pass << ": a cell redrawn";
    vt.Feed(bytes);
    ASSERT_TRUE(TerminalShows(vt, image, caps)) << "pass " << pass;
  }
}

TEST(PresenterPalette, AfterInvalidate_EveryColourIsSetAgain) {
  TerminalCaps caps = support::UnbracketedCaps(ColourMode::PcPalette);
  Presenter presenter(caps);
  screen::Snapshot image = Colourful();
  presenter.Frame(image);
  presenter.Invalidate();
  // As after a stop, whose give-back reset the terminal's colours.
  support::VtermScreen vt(80, 25, true);
  vt.Feed("\x1b]4;4;rgb:ff/00/00\x1b\\\x1b]104\x1b\\");
  std::string bytes = presenter.Frame(image);
  EXPECT_EQ(Count(bytes, "\x1b]4;"), 16);
  vt.Feed(bytes);
  EXPECT_TRUE(TerminalShows(vt, image, caps));
}

TEST(PresenterPalette, SwitchingFromExplicitColours_DrawsEverythingInTheNewMode) {
  Presenter presenter(support::UnbracketedCaps(ColourMode::Palette256));
  screen::Snapshot image = Colourful();
  support::VtermScreen vt(80, 25, true);
  vt.Feed(presenter.Frame(image));
  presenter.UsePaletteColours();
  EXPECT_EQ(presenter.caps().colour, ColourMode::PcPalette);
  image.dac[screen::DacIndexOfColour(9)] = {1, 2, 3};
  vt.Feed(presenter.Frame(image));
  EXPECT_TRUE(TerminalShows(vt, image, support::UnbracketedCaps(ColourMode::PcPalette)));
}

TerminalAnswer Colour(int index) {
  TerminalAnswer a;
  a.kind = TerminalAnswer::Kind::PaletteColour;
  a.index = index;
  a.text = "rgb:0000/0000/0000";
  return a;
}

TerminalAnswer Attributes() {
  TerminalAnswer a;
  a.kind = TerminalAnswer::Kind::DeviceAttributes;
  a.text = "?62;22";
  return a;
}

TerminalAnswer Position() {
  TerminalAnswer a;
  a.kind = TerminalAnswer::Kind::CursorPosition;
  a.row = 1;
  a.column = 1;
  return a;
}

TEST(PaletteProbe, TheColourAnsweredBeforeTheAttributes_IsTheOnlyYes) {
  using V = PaletteProbe::Verdict;
  const support::TestCase<std::vector<TerminalAnswer>, V> cases[] = {
      {{}, V::Waiting, "nothing yet"},
      {{Colour(0)}, V::Waiting, "the colour, no attributes yet"},
      {{Colour(0), Attributes()}, V::Redefinable, "colour then attributes"},
      {{Attributes()}, V::Fixed, "attributes alone"},
      {{Attributes(), Colour(0)}, V::Fixed, "attributes first, a colour late"},
      {{Colour(5), Attributes()}, V::Fixed, "another entry's colour is no answer"},
      {{Colour(0), Position(), Attributes()}, V::Redefinable, "a cursor report in between"},
      {{Attributes(), Colour(0), Attributes()},
       V::Fixed,
       "a second attributes answer changes nothing"},
  };
  support::ExpectAllMatch(cases, [](const std::vector<TerminalAnswer>& answers) {
    PaletteProbe probe;
    for (const TerminalAnswer& a : answers) probe.Take(a);
    return probe.verdict();
  });
}

}  // namespace
}  // namespace bytestream
