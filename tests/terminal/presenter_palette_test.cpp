// In PcPalette mode the presenter draws with the 16 indexed colours and
// sets them to the DAC's colours: a palette change costs one entry of one
// OSC 4 string per changed entry, never a cell. And the probe that decides
// on the mode.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytestream/presenter.h"
#include "colourful_snapshot.h"
#include "screen/machine.h"
#include "support/presented_terminal.h"
#include "support/terminal_caps.h"
#include "support/vterm_screen.h"
#include "support/vterm_screen_check.h"
#include "terminal/palette_probe.h"

namespace bytestream {
namespace {

using support::TerminalShows;
using support::VtermScreen;
using terminal::PaletteProbe;

// The search resumes one byte after each hit, so overlapping matches would count too; the strings
// searched for here cannot overlap themselves.
int Count(const std::string& bytes, const std::string& what) {
  int n = 0;
  for (std::size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) {
    ++n;
  }
  return n;
}

// Two conversions meet here. DAC values widen from 6 to 8 bits: 42 becomes 170 (AAh) and 21
// becomes 85 (55h). Colour numbers swap their red and blue bits, since the PC has blue in bit 0
// and ANSI has it in bit 2: 1 (001) becomes slot 4 (100), and 6 (110) becomes slot 3 (011).
TEST(PresenterPalette, FirstPaint_SetsAll16ColoursAndDrawsWithIndexedOnes) {
  TerminalCaps caps = support::UnbracketedCaps(ColourMode::PcPalette);
  Presenter presenter(caps);
  screen::Snapshot image = Colourful();
  std::string bytes = presenter.Frame(image);
  EXPECT_EQ(Count(bytes, "\x1b]4;"), 1) << "one string for them all";
  // Each entry is written as slot, semicolon, # and six hex digits, so counting ";#" counts
  // entries.
  EXPECT_EQ(Count(bytes, ";#"), 16);
  // PC colour 1, DAC entry 1 (0,0,42): ANSI slot 4, blue.
  EXPECT_NE(bytes.find(";4;#0000aa"), std::string::npos);
  // PC colour 6, DAC entry 20 (42,21,0): slot 3, the PC's brown.
  EXPECT_NE(bytes.find(";3;#aa5500"), std::string::npos);
  // Cells must refer to the palette by index: one drawn in an explicit colour would not follow
  // when an entry is redefined.
  EXPECT_EQ(bytes.find("38;"), std::string::npos) << "no 256-colour or RGB foreground";
  EXPECT_EQ(bytes.find("48;"), std::string::npos) << "no 256-colour or RGB background";
  support::VtermScreen vt(80, 25, true);
  vt.Feed(bytes);
  EXPECT_TRUE(TerminalShows(vt, image, caps));
}

TEST(PresenterPalette, DacChange_IsOneEntryPerChangedEntryAndNoCell) {
  screen::Snapshot image = Colourful();
  // The terminal has already been given the starting image, so the frames below hold only what
  // changed since.
  support::PresentedTerminal terminal(support::UnbracketedCaps(ColourMode::PcPalette), image);
  // 6-bit (10,20,30) is 8-bit (40,81,121).
  image.dac[screen::DacIndexOfColour(1)] = {10, 20, 30};
  // The hidden cursor said again, for the terminals that repaint only then.
  EXPECT_EQ(terminal.Frame(image), "\x1b]4;4;#285179\x1b\\\x1b[?25l");
  EXPECT_TRUE(terminal.Shows(image));
  // An entry the attribute controller does not show is no change at all.
  image.dac[100] = {63, 0, 0};
  EXPECT_EQ(terminal.Frame(image), "");
}

TEST(PresenterPalette, FadePass_CostsOnlyTheEntriesThatChanged) {
  TerminalCaps caps = support::UnbracketedCaps(ColourMode::PcPalette);
  Presenter presenter(caps);
  screen::Snapshot image = Colourful();
  support::VtermScreen vt(120, 40, true);
  vt.Feed(presenter.Frame(image));
  // Components are at most 63, so all are zero after 63 passes at the latest. The 64th pass
  // therefore checks that an unchanged black palette sends no OSC 4.
  for (int pass = 1; pass <= 64; ++pass) {
    int changing = 0;
    for (int pc = 0; pc < 16; ++pc) {
      screen::Rgb& e = image.dac[screen::DacIndexOfColour(pc)];
      // Counted before the step down: an entry changes if any component is still above zero, while
      // one that is already black stays as it is and must not be sent.
      changing += e.red > 0 || e.green > 0 || e.blue > 0;
    }
    for (screen::Rgb& e : image.dac) {
      for (std::uint8_t* v : {&e.red, &e.green, &e.blue}) *v = *v > 0 ? *v - 1 : 0;
    }
    std::string bytes = presenter.Frame(image);
    EXPECT_EQ(Count(bytes, ";#"), changing) << "pass " << pass;
    EXPECT_EQ(Count(bytes, "\x1b]4;"), changing > 0 ? 1 : 0) << "pass " << pass;
    // Sixteen entries of 10 or 11 bytes, the OSC 4 around them and the cursor sequence come to
    // about 180 bytes, far less than redrawing the screen would take.
    EXPECT_LE(bytes.size(), 400u) << "pass " << pass;
    // The first CSI must begin the closing cursor sequence and nothing may follow it; a cursor
    // move or colour change for a cell would show up here.
    std::size_t csi = bytes.find("\x1b[");
    EXPECT_TRUE(csi == std::string::npos || bytes.substr(csi) == "\x1b[?25l")
        << "pass " << pass << ": a cell redrawn";
    vt.Feed(bytes);
    ASSERT_TRUE(TerminalShows(vt, image, caps)) << "pass " << pass;
  }
}

TEST(PresenterPalette, AfterInvalidate_EveryColourIsSetAgain) {
  TerminalCaps caps = support::UnbracketedCaps(ColourMode::PcPalette);
  Presenter presenter(caps);
  screen::Snapshot image = Colourful();
  // This frame is only for the presenter's memory. Without the Invalidate after it, the same image
  // would give an empty frame.
  presenter.Frame(image);
  presenter.Invalidate();
  // As after a stop, whose give-back reset the terminal's colours.
  support::VtermScreen vt(80, 25, true);
  // Slot 4 is set to red and then all slots are reset, so neither the colours nor the cells of the
  // first frame are on this terminal.
  vt.Feed("\x1b]4;4;rgb:ff/00/00\x1b\\\x1b]104\x1b\\");
  std::string bytes = presenter.Frame(image);
  EXPECT_EQ(Count(bytes, ";#"), 16);
  vt.Feed(bytes);
  EXPECT_TRUE(TerminalShows(vt, image, caps));
}

TEST(PresenterPalette, SwitchingFromExplicitColours_DrawsEverythingInTheNewMode) {
  Presenter presenter(support::UnbracketedCaps(ColourMode::Palette256));
  screen::Snapshot image = Colourful();
  support::VtermScreen vt(80, 25, true);
  vt.Feed(presenter.Frame(image));
  // Cells already on the screen have explicit colours, so they must be drawn again with indexed
  // ones even where the image is unchanged.
  presenter.UsePaletteColours();
  EXPECT_EQ(presenter.caps().colour, ColourMode::PcPalette);
  // Changing an entry along with the mode shows that the new palette reaches the terminal in the
  // same frame.
  image.dac[screen::DacIndexOfColour(9)] = {1, 2, 3};
  vt.Feed(presenter.Frame(image));
  EXPECT_TRUE(TerminalShows(vt, image, support::UnbracketedCaps(ColourMode::PcPalette)));
}

// The default text is for cases in which only the entry number counts.
TerminalAnswer Colour(int index, std::string text = "rgb:0000/0000/0000") {
  TerminalAnswer a;
  a.kind = TerminalAnswer::Kind::PaletteColour;
  a.index = index;
  a.text = std::move(text);
  return a;
}

// The attributes answer closes a round of questions: a colour that has not arrived by then counts
// as not answered.
TerminalAnswer Attributes() {
  TerminalAnswer a;
  a.kind = TerminalAnswer::Kind::DeviceAttributes;
  a.text = "?62;22";
  return a;
}

// A cursor report can arrive among the probe's answers and must not affect the verdict.
TerminalAnswer Position() {
  TerminalAnswer a;
  a.kind = TerminalAnswer::Kind::CursorPosition;
  a.row = 1;
  a.column = 1;
  return a;
}

// The test setting of entry 0, answered back as a terminal that takes it.
TerminalAnswer TestColourTaken(const std::string& test) {
  // "\e]4;0;#010101\e\\..." -> "#010101"
  std::size_t from = test.find('#');
  // Cuts from the # up to the next escape. The test string must already have gone out: in an empty
  // one there is no #, and substr would throw.
  return Colour(0, test.substr(from, test.find('\x1b', from) - from));
}

TEST(PaletteProbe, OnlyAColourSetAndAskedBackAsSet_IsAYes) {
  using V = PaletteProbe::Verdict;
  // Step by step: "own" is the first round's answer, "taken" the test
  // colour answered back, "kept" the old colour answered back instead.
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    V verdict;
  };
  // A yes takes two rounds: a colour for entry 0 before the first attributes, then the test colour
  // itself before the second. If the first attributes come with no such colour, the verdict is
  // Fixed at once, and a late answer does not change it.
  const Case cases[] = {
      {"nothing yet", {}, V::Waiting},
      {"the colour, no attributes yet", {"own"}, V::Waiting},
      {"colour then attributes: the test goes out", {"own", "attrs"}, V::Waiting},
      {"the test colour answered back", {"own", "attrs", "taken", "attrs"}, V::Redefinable},
      {"the old colour answered back", {"own", "attrs", "kept", "attrs"}, V::Fixed},
      {"the test not answered", {"own", "attrs", "attrs"}, V::Fixed},
      {"attributes alone", {"attrs"}, V::Fixed},
      {"attributes first, a colour late", {"attrs", "own", "attrs"}, V::Fixed},
      {"another entry's colour is no answer", {"other", "attrs"}, V::Fixed},
      {"a cursor report in between",
       {"own", "position", "attrs", "position", "taken", "attrs"},
       V::Redefinable},
  };
  for (const Case& c : cases) {
    PaletteProbe probe;
    std::string test;
    for (const std::string& step : c.steps) {
      std::string next;
      if (step == "own") next = probe.Take(Colour(0, "rgb:1212/3434/5656"));
      if (step == "other") next = probe.Take(Colour(5));
      if (step == "kept") next = probe.Take(Colour(0, "rgb:1212/3434/5656"));
      if (step == "taken") next = probe.Take(TestColourTaken(test));
      if (step == "attrs") next = probe.Take(Attributes());
      if (step == "position") next = probe.Take(Position());
      // Most steps return nothing, so only a non-empty reply is kept. Otherwise the cursor report
      // between the test and its answer would wipe the string that "taken" reads.
      if (!next.empty()) test = next;
    }
    EXPECT_EQ(probe.verdict(), c.verdict) << c.what;
  }
}

TEST(PaletteProbe, TheTestSetsAShadeOffTheTerminalsOwnAndAsksForItAgain) {
  PaletteProbe probe;
  EXPECT_EQ(probe.Take(Colour(0, "rgb:1212/3434/5656")), "");
  std::string test = probe.Take(Attributes());
  // Each component is the high byte of the answer plus one: 1212 gives 12h and then 13h, 3434
  // gives 35h, 5656 gives 57h. The question follows the setting so that the answer shows whether
  // it took, and the attributes request ends the round.
  EXPECT_EQ(test, "\x1b]4;0;#133557\x1b\\\x1b]4;0;?\x1b\\\x1b[c");
  EXPECT_EQ(probe.Take(Attributes()), "") << "asked once";
}

TEST(PaletteProbe, TheGiveBackPutsEveryColourBackAsAnswered) {
  PaletteProbe probe;
  // With no answers taken there is nothing to restore, so not even a reset is sent.
  EXPECT_EQ(probe.GiveBack(), "");
  std::string expected = "\x1b]4";
  for (int entry = 0; entry < 16; ++entry) {
    // Entry 9 unanswered; 12 answered in a form too long to be a colour.
    if (entry == 9) continue;
    // Entry 12 gets 44 characters. The others end in their last digit, so most entries differ and
    // a mix-up would show.
    std::string text =
        entry == 12 ? "rgb:" + std::string(40, 'f') : "rgb:0/0/" + std::to_string(entry % 10);
    probe.Take(Colour(entry, text));
    if (entry != 12) expected += ";" + std::to_string(entry) + ";" + text;
  }
  // Colours that were answered go back in a single OSC 4. Entries 9 and 12 have no usable answer,
  // so OSC 104 resets them to the terminal's own defaults.
  expected += "\x1b\\\x1b]104;9;12\x1b\\";
  // This makes the probe send its test colour for entry 0; the give-back must still hold the
  // colour first answered, not the test.
  probe.Take(Attributes());
  EXPECT_EQ(probe.GiveBack(), expected);
}

TEST(PaletteProbe, TheQuestionsAskForEachColourThenTheAttributes) {
  std::string q = PaletteProbe::Questions();
  for (int entry = 0; entry < 16; ++entry) {
    std::string one = "\x1b]4;" + std::to_string(entry) + ";?\x1b\\";
    EXPECT_NE(q.find(one), std::string::npos) << entry;
  }
  // The attributes request must come last, because its answer is taken as the end of the colour
  // answers.
  EXPECT_TRUE(q.ends_with("\x1b[c"));
}

}  // namespace
}  // namespace bytestream
