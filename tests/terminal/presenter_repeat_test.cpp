// On a terminal that repeats the last glyph (REP), a run of like cells is
// drawn as one glyph and a repeat wherever that is shorter. A repeat never
// ends in the next-to-last column: libvterm then holds the cursor as if it
// stood past the row's end, and the glyph after it would wrap.

#include <gtest/gtest.h>

#include <string>

#include "bytestream/presenter.h"
#include "screen/machine.h"
#include "support/presented_terminal.h"
#include "support/snapshot_builder.h"
#include "support/test_case.h"

namespace bytestream {
namespace {

using support::FilledSnapshot;
using support::PresentedTerminal;
using support::PutRun;

TerminalCaps Caps(bool repeat) {
  return {.colour = ColourMode::Ansi16, .synchronizedUpdate = false, .repeat = repeat};
}

// A run of row 3 that changes, and how the frame's bytes begin.
struct LikeCells {
  int first, last;
  std::uint8_t glyph;
  int lastColumnGlyph;  // what column 80 then holds (-1: left as it was)
};

TEST(PresenterRepeat, RunsOfLikeCells_AreRepeatedWhereShorterAndNeverWrapEarly) {
  const support::TestCase<LikeCells, std::string> cases[] = {
      {{3, 22, 'y', -1}, "\x1b[3;3Hy\x1b[19b", "a long run: one glyph and REP"},
      {{3, 5, 'y', -1}, "\x1b[3;3Hyyy", "a short run stays glyphs"},
      {{3, 5, 0xDB, -1}, "\x1b[3;3H\xe2\x96\x88\x1b[2b", "three wide glyphs pay for a repeat"},
      {{60, 80, 'y', -1}, "\x1b[3;60Hy\x1b[20b", "a run to the row's end"},
      {{3, 79, 'y', -1},
       "\x1b[3;3Hy\x1b[75by",
       "a run ending next to the last column: its last glyph drawn"},
      {{3, 79, 'y', 'z'}, "\x1b[3;3Hy\x1b[75byz", "and the last column drawn after it"},
      {{1, 80, 'y', -1}, "\x1b[3Hy\x1b[79b", "the whole row"},
  };
  support::ForEachCase(cases, [](const LikeCells& run, const std::string& expected) {
    screen::Snapshot image = FilledSnapshot('x', 0x07);
    PresentedTerminal terminal(Caps(true), image);
    PutRun(image, 3, run.first, run.last, run.glyph, 0x07);
    if (run.lastColumnGlyph >= 0) PutRun(image, 3, 80, 80, run.lastColumnGlyph, 0x07);
    // The row below changes too: drawn where the wrap would have put it.
    PutRun(image, 4, 1, 1, 'w', 0x07);
    EXPECT_EQ(terminal.Frame(image).substr(0, expected.size()), expected);
    EXPECT_TRUE(terminal.Shows(image));
  });
}

TEST(PresenterRepeat, WithoutRepeat_RunsAreDrawnGlyphByGlyph) {
  TerminalCaps caps = Caps(false);
  Presenter presenter(caps);
  screen::Snapshot image = FilledSnapshot('x', 0x07);
  presenter.Frame(image);
  PutRun(image, 3, 3, 22, 'y', 0x07);
  EXPECT_EQ(presenter.Frame(image), "\x1b[3;3H" + std::string(20, 'y'));
}

}  // namespace
}  // namespace bytestream
