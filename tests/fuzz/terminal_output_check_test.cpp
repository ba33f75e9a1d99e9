// The checker that the presenter's fuzzer judges its frames by: it must
// pass the presenter's own sequences and catch everything else a terminal
// would act on.

#include "terminal_output_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace bytestream_fuzz {
namespace {

using ::testing::HasSubstr;

struct Allowed {
  std::string bytes;
  bool utf8;
  bool monochrome = false;
};

class OwnSequences : public ::testing::TestWithParam<Allowed> {};

TEST_P(OwnSequences, PassTheCheck) {
  std::optional<std::string> foreign =
      ForeignControl(GetParam().bytes, GetParam().utf8, GetParam().monochrome);
  EXPECT_FALSE(foreign) << *foreign;
}

INSTANTIATE_TEST_SUITE_P(
    Presenter, OwnSequences,
    ::testing::Values(Allowed{"", true}, Allowed{"plain text ~!@#$%^&*()_+{}|:<>?", false},
                      Allowed{"\x1b[0;38;2;170;0;0;48;5;16;5m", true},  // reset pen
                      Allowed{"\x1b[m\x1b[97;104m\x1b[25m\x1b[31;40m", false},
                      Allowed{"\x1b[H\x1b[12;40H\x1b[G\x1b[17G\x1b[C\x1b[5C\x1b[3D", true},
                      Allowed{"\x1b[2J\x1b[K\x1b[2K", true},
                      Allowed{"\x1b[2;14r\x1b[2H\x1b[M\x1b[L\x1b[S\x1b[2T\x1b[r", true},
                      Allowed{"\x1b[?2026h\x1b[?25l\x1b[?25h\x1b[?7l\x1b[?2026l", true},
                      Allowed{"\x1b[1 q\x1b[3 q\x1b"
                              "7\x1b"
                              "8",
                              true},
                      // box drawing, middle dot, superscript 2, no-break space
                      Allowed{"\xe2\x94\x82\xc2\xb7\xc2\xb2\xc2\xa0\xf0\x9f\x98\x80", true},
                      Allowed{"\x1b]12;#aa00ff\x1b\\x", true},  // the cursor's colour
                      // Palette entries, one or several in one string.
                      Allowed{"\x1b]4;4;#0000aa\x1b\\x", true},
                      Allowed{"\x1b]4;0;#000000;15;#ffffff\x1b\\x", true},
                      // Without colours: the terminal's own, and the renditions.
                      Allowed{"\x1b[0;39;49;1;4;7m\x1b[22;24;27m\x1b[5m\x1b[25m", false, true}));

struct Foreign {
  std::string bytes;
  bool utf8;
  int offset;  // where the checker must point
  bool monochrome = false;
};

class ForeignBytes : public ::testing::TestWithParam<Foreign> {};

TEST_P(ForeignBytes, AreCaughtWhereTheyStand) {
  std::optional<std::string> foreign =
      ForeignControl(GetParam().bytes, GetParam().utf8, GetParam().monochrome);
  ASSERT_TRUE(foreign);
  EXPECT_THAT(*foreign, HasSubstr("byte " + std::to_string(GetParam().offset) + ":"));
}

INSTANTIATE_TEST_SUITE_P(
    ScreenContentAsControls, ForeignBytes,
    ::testing::Values(
        // String sequences: title, device control, application and privacy
        // messages, start of string.
        Foreign{"ab\x1b]0;title\x07", true, 2},
        // OSC 12 other than the presenter's #rrggbb with ST.
        Foreign{"x\x1b]12;red\x1b\\", true, 1}, Foreign{"\x1b]12;#aa00ff\x07", true, 0},
        // OSC 4 with an entry cut, or past the 16.
        Foreign{"x\x1b]4;0;#000000;\x1b\\", true, 1},
        Foreign{"\x1b]4;1;#000000;16;#000000\x1b\\", true, 0},
        Foreign{"\x1b]4;1;#00000\x1b\\", true, 0},
        // Renditions on a colour screen, colours on a monochrome one.
        Foreign{"\x1b[H\x1b[1m", true, 3}, Foreign{"\x1b[0;31m", true, 0, true},
        Foreign{"\x1b[39m", true, 0}, Foreign{"\x1bPq#0\x1b\\", true, 0},
        Foreign{"\x1b_x\x1b\\", true, 0}, Foreign{"\x1b^x\x1b\\", true, 0},
        Foreign{"\x1bXx\x1b\\", true, 0},
        Foreign{"\x1b"
                "c",
                true, 0},  // full reset
        // C0 controls and DEL from glyph bytes.
        Foreign{"a\x07"
                "b",
                true, 1},
        Foreign{"\x1b[H\r", true, 3}, Foreign{"\n", false, 0}, Foreign{"\x08", true, 0},
        Foreign{std::string("x\0", 2), true, 1}, Foreign{"\x7f", true, 0},
        Foreign{"\x1b[1\x1b[H", true, 3},
        // C1 controls, raw or encoded, and broken UTF-8.
        Foreign{"\xc2\x9b"
                "31m",
                true, 0},
        Foreign{"\xc2\x90", true, 0},
        Foreign{"\x9b"
                "31m",
                true, 0},
        Foreign{"ab\xc3", true, 2}, Foreign{"\xed\xa0\x80", true, 0},
        Foreign{"\xe0\x80\xaf", true, 0},
        Foreign{"\xc3\xa9", false, 0},  // UTF-8 to a terminal without it
        // Sequences cut at the end of the frame.
        Foreign{"abc\x1b", true, 3}, Foreign{"\x1b[38;5;1", true, 0},
        // Colours the presenter never sends: the terminal's defaults, bold,
        // reverse, a colour without its value.
        Foreign{"\x1b[39m", true, 0}, Foreign{"\x1b[0;49m", true, 0}, Foreign{"\x1b[1m", true, 0},
        Foreign{"\x1b[7m", true, 0}, Foreign{"\x1b[38;5m", true, 0},
        Foreign{"\x1b[48;2;1;2m", true, 0}, Foreign{"\x1b[38;5;256m", true, 0},
        // Modes, queries and erases that are not the presenter's.
        Foreign{"\x1b[4h", true, 0}, Foreign{"\x1b[?1049h", true, 0},
        Foreign{"\x1b[?1000h", true, 0}, Foreign{"\x1b[c", true, 0}, Foreign{"\x1b[>c", true, 0},
        Foreign{"\x1b[6n", true, 0}, Foreign{"\x1b[3J", true, 0}, Foreign{"\x1b[7 q", true, 0},
        Foreign{"\x1b[?5W", true, 0}, Foreign{"\x1b[2\"q", true, 0}));

TEST(ScrollMargins, LeftSetOnlyWhenTheLastDecstbmSetsThem) {
  EXPECT_FALSE(LeavesScrollMarginsSet("\x1b[0;37;40mabc\x1b[H"));
  EXPECT_FALSE(LeavesScrollMarginsSet("\x1b[2;14r\x1b[2H\x1b[M\x1b[r\x1b[14Hxyz"));
  EXPECT_TRUE(LeavesScrollMarginsSet("\x1b[2;14r\x1b[2H\x1b[M"));
  EXPECT_TRUE(LeavesScrollMarginsSet("\x1b[r\x1b[1;13r\x1b[L\x1b[0;31mr"));
}

}  // namespace
}  // namespace bytestream_fuzz
