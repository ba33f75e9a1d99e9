// What the console learns about the terminal: compiled terminfo entries and
// the environment.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>

#include "support/test_case.h"
#include "terminal/detect_caps.h"
#include "terminal/terminfo.h"

namespace terminal {
namespace {

namespace fs = std::filesystem;
using bytestream::ColourMode;

// Entries compiled by the system's own tic into a scratch directory.
class CompiledEntries : public testing::Test {
 protected:
  // GoogleTest still calls TearDown after a skip in SetUp, so dir_ is left empty on that path and
  // serves as the sign that there is nothing to remove.
  void SetUp() override {
    if (std::system("command -v tic >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tic here";
    // The process id keeps test programs running at the same time out of each other's directory.
    // Tests within one process reuse the path, which is why TearDown has to empty it between them.
    dir_ = fs::temp_directory_path() / ("vorlaine-terminfo-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Compiles `source` with extended capabilities and returns the file.
  std::string Compile(const std::string& name, const std::string& source) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // tic opens the file. A named stream could still hold the text in its buffer. Each call
    // overwrites the previous source.
    std::ofstream(dir_ / "entry.src") << source;
    // Without -x, tic would drop names it does not know as standard, such as Tc and Sync, and the
    // tests of those flags would fail. The quotes keep a temporary path with spaces in one piece.
    std::string command =
        "tic -x -o '" + dir_.string() + "' '" + (dir_ / "entry.src").string() + "' >/dev/null 2>&1";
    // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns a string.
    EXPECT_EQ(std::system(command.c_str()), 0) << source;
    // Under the first letter, or its hex code on some systems.
    char hex[3];
    // The cast keeps a negative char from being widened to eight hex digits. For "x256" the letter
    // x is 0x78, so the loop tries x/x256 and then 78/x256.
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(name[0]));
    for (const std::string& sub : {name.substr(0, 1), std::string(hex)}) {
      std::ifstream in(dir_ / sub / name, std::ios::binary);
      if (!in) continue;
      std::stringstream content;
      content << in.rdbuf();
      return content.str();
    }
    // The empty string returned after this failure parses to nothing, so a caller's ASSERT on the
    // parsed facts stops there as well.
    ADD_FAILURE() << "tic wrote no " << name;
    return {};
  }

  fs::path dir_;
};

TEST_F(CompiledEntries, ColoursAndExtendedFlagsAreRead) {
  // An entry's name and source; its colours, then whether it has RGB, Tc,
  // Sync, bce and cup.
  using Entry = std::pair<std::string, std::string>;
  using Facts = std::tuple<int, bool, bool, bool, bool, bool>;
  // A count of -1 stands for an entry that names no colours, as distinct from any real number. In
  // the xcancel case tic resolves use=xbase within the same source: colors#8 comes through, while
  // cup@ comes first and blocks the inherited cup, hence 8 and false.
  const support::TestCase<Entry, Facts> cases[] = {
      {{"xplain", "xplain|plain test,\n\tam, cols#80, lines#24, clear=\\E[H\\E[2J,\n"},
       {-1, false, false, false, false, false}},
      {{"x16",
        "x16|sixteen,\n\tam, bce, cols#80, colors#16, pairs#256, bold=\\E[1m, "
        "cup=\\E[%i%p1%d;%p2%dH,\n"},
       {16, false, false, false, true, true}},
      {{"x256", "x256|many,\n\tcolors#256, pairs#65536, Tc, Sync=\\E[?2026%?%p1%{1}%-%tl%eh%;,\n"},
       {256, false, true, true, false, false}},
      // Numbers beyond 32767 need the 32-bit format.
      {{"xdirect",
        "xdirect|direct,\n\tbce, colors#0x1000000, pairs#0x10000, RGB, XT, kxIN=\\E[I, "
        "cup=\\E[%i%p1%d;%p2%dH,\n"},
       {0x1000000, true, false, false, true, true}},
      // Taken from another entry, then cancelled.
      {{"xcancel",
        "xcancel|cancelled,\n\tcup@, use=xbase,\n"
        "xbase|base,\n\tcolors#8, cup=\\E[%i%p1%d;%p2%dH,\n"},
       {8, false, false, false, false, false}},
  };
  // A failed ASSERT leaves only this lambda call, not the test function. The values in Facts are
  // all bool after the first, so their order here must match the table: a swap would still
  // compile.
  support::ForEachCase(cases, [&](const Entry& entry, const Facts& expected) {
    std::optional<TerminfoFacts> facts = ParseTerminfo(Compile(entry.first, entry.second));
    ASSERT_TRUE(facts);
    EXPECT_EQ(Facts(facts->colours, facts->rgb, facts->tc, facts->sync, facts->bce,
                    facts->cursorAddressing),
              expected);
  });
}

TEST_F(CompiledEntries, RepeatIsReadAmongTheStandardStrings) {
  std::optional<TerminfoFacts> with =
      ParseTerminfo(Compile("xrep", "xrep|repeats,\n\tcolors#256, rep=%p1%c\\E[%p2%{1}%-%db,\n"));
  // The counterpart has a string capability too (el), so the false below comes from rep being
  // absent and not from an entry without strings.
  std::optional<TerminfoFacts> without =
      ParseTerminfo(Compile("xnorep", "xnorep|no repeats,\n\tcolors#256, el=\\E[K,\n"));
  ASSERT_TRUE(with && without);
  EXPECT_TRUE(with->rep);
  EXPECT_FALSE(without->rep);
}

TEST_F(CompiledEntries, EntryIsFoundThroughTerminfoVariable) {
  Compile("x256", "x256|many,\n\tcolors#256, pairs#65536,\n");
  // Static, so that the lambda can use it without a capture. It is assigned separately because an
  // initializer would run only once, even if the test is repeated in the same process.
  static std::string dir;
  dir = dir_.string();
  auto env = [](const char* name) -> const char* {
    return std::string_view(name) == "TERMINFO" ? dir.c_str() : nullptr;
  };
  std::optional<TerminfoFacts> facts = ReadTerminfo("x256", env);
  ASSERT_TRUE(facts);
  EXPECT_EQ(facts->colours, 256);
  EXPECT_FALSE(ReadTerminfo("no-such-terminal", env));
  EXPECT_FALSE(ReadTerminfo("../x256", env)) << "a name is no path";
}

TEST(TerminfoTest, MalformedEntriesGiveNothing) {
  EXPECT_FALSE(ParseTerminfo(""));
  EXPECT_FALSE(ParseTerminfo("hello world, this is no terminfo"));
  // A header that promises more than there is.
  std::string truncated =
      std::string("\x1a\x01\x10\x00\x02\x00\x0f\x00\x10\x00\x40\x00", 12) + "ab";
  // The explicit length of 12 above is needed because the bytes contain zeros: built from the bare
  // literal, the string would end after three bytes and the case would no longer be about a
  // complete header with too little behind it.
  EXPECT_FALSE(ParseTerminfo(truncated));
}

// ---------------------------------------------------------------------------

using Environment = std::map<std::string, std::string>;

// FakeGetEnv has no parameter through which to receive a map, so it reads the one set here. It
// must be set before any lookup, since FakeGetEnv dereferences it unchecked, and cleared before
// the map it points to goes out of scope.
Environment* gEnvironment = nullptr;

const char* FakeGetEnv(const char* name) {
  // find leaves the map unchanged where operator[] would insert the name. An absent variable gives
  // null and an empty one gives "", as getenv does; the case with NO_COLOR set to "" depends on
  // that difference.
  auto it = gEnvironment->find(name);
  return it == gEnvironment->end() ? nullptr : it->second.c_str();
}

bytestream::TerminalCaps Detect(Environment env, std::optional<TerminfoFacts> terminfo,
                                bool utf8 = true) {
  // Points at this function's own copy of the environment, so it is valid only until the return;
  // the lookups have to happen inside DetectCaps.
  gEnvironment = &env;
  bytestream::TerminalCaps caps = DetectCaps(FakeGetEnv, terminfo, utf8);
  gEnvironment = nullptr;
  return caps;
}

// The environment, and the terminfo entry if one was found.
using Terminal = std::pair<Environment, std::optional<TerminfoFacts>>;

// Everything but the count keeps its default, so a test that then sets a single flag can put a
// changed result down to that flag.
TerminfoFacts Colours(int n) {
  TerminfoFacts f;
  f.colours = n;
  return f;
}

// The cases pin an order: a non-empty NO_COLOR, then COLORTERM, then the entry's flags and count,
// and the name only if there is no entry. So xterm-256color with an entry of 8 colours gives
// Ansi16. vt100 gives Ansi16 without an entry, but Monochrome with one that names no colours.
TEST(DetectCapsTest, ColourModeFromColortermThenTerminfoThenTheName) {
  // Both flagged entries keep a count of 256, which alone gives Palette256, so TrueColour has to
  // come from the flag.
  TerminfoFacts rgb = Colours(256);
  rgb.rgb = true;
  TerminfoFacts tc = Colours(256);
  tc.tc = true;
  const support::TestCase<Terminal, ColourMode> cases[] = {
      {{{{"TERM", "xterm"}, {"COLORTERM", "truecolor"}}, Colours(8)},
       ColourMode::TrueColour,
       "COLORTERM truecolor"},
      {{{{"TERM", "xterm"}, {"COLORTERM", "24bit"}}, Colours(8)},
       ColourMode::TrueColour,
       "COLORTERM 24bit"},
      {{{{"TERM", "xterm-direct"}}, rgb}, ColourMode::TrueColour, "terminfo RGB"},
      {{{{"TERM", "tmux-256color"}}, tc}, ColourMode::TrueColour, "terminfo Tc"},
      {{{{"TERM", "xterm-256color"}}, Colours(256)}, ColourMode::Palette256, "256 colours"},
      {{{{"TERM", "linux"}}, Colours(8)}, ColourMode::Ansi16, "8 colours"},
      {{{{"TERM", "xterm-256color"}}, Colours(8)}, ColourMode::Ansi16, "terminfo beats the name"},
      {{{{"TERM", "screen-256color"}}, std::nullopt},
       ColourMode::Palette256,
       "no entry, 256 in the name"},
      {{{{"TERM", "vt100"}}, std::nullopt}, ColourMode::Ansi16, "no entry, plain name"},
      {{{}, std::nullopt}, ColourMode::Ansi16, "no TERM at all"},
      {{{{"TERM", "xterm-direct"}, {"COLORTERM", "truecolor"}, {"NO_COLOR", "1"}}, rgb},
       ColourMode::Monochrome,
       "NO_COLOR beats everything"},
      {{{{"TERM", "xterm-256color"}, {"NO_COLOR", ""}}, Colours(256)},
       ColourMode::Palette256,
       "NO_COLOR empty counts as unset"},
      {{{{"TERM", "vt100"}}, Colours(-1)},
       ColourMode::Monochrome,
       "terminfo without colours (vt100)"},
      {{{{"TERM", "xterm-mono"}}, Colours(2)}, ColourMode::Monochrome, "two colours"},
      {{{{"TERM", "xterm"}, {"COLORTERM", "yes"}}, Colours(8)},
       ColourMode::Ansi16,
       "other COLORTERM values"},
  };
  support::ExpectAllMatch(cases,
                          [](const Terminal& t) { return Detect(t.first, t.second).colour; });
}

// The kitty and WezTerm entries lack Sync, so their yes comes from the environment. The tmux case
// does have Sync and still expects no: being inside a multiplexer outranks both sources.
TEST(DetectCapsTest, SynchronizedUpdateOnlyWhereTheTerminalIsKnownToHaveIt) {
  TerminfoFacts sync = Colours(256);
  sync.sync = true;
  const support::TestCase<Terminal, bool> cases[] = {
      {{{{"TERM", "xterm-256color"}}, Colours(256)}, false, "plain xterm"},
      {{{{"TERM", "foot"}}, sync}, true, "terminfo Sync"},
      {{{{"TERM", "xterm-kitty"}}, Colours(256)}, true, "kitty"},
      {{{{"TERM", "xterm-256color"}, {"TERM_PROGRAM", "WezTerm"}}, Colours(256)}, true, "WezTerm"},
      {{{{"TERM", "tmux-256color"}, {"TMUX", "/tmp/tmux-0/default,1,0"}}, sync},
       false,
       "inside tmux"},
      {{{{"TERM", "screen-256color"}, {"KITTY_WINDOW_ID", "1"}, {"TMUX", "x"}}, Colours(256)},
       false,
       "kitty variables inside tmux"},
      {{{{"TERM", "screen"}, {"STY", "123.pts-0"}}, Colours(8)}, false, "inside screen"},
      {{{{"TERM", "linux"}}, Colours(8)}, false, "Linux console"},
  };
  support::ExpectAllMatch(
      cases, [](const Terminal& t) { return Detect(t.first, t.second).synchronizedUpdate; });
}

// Back-colour erase and REP, each only where the entry says so.
TEST(DetectCapsTest, BackColourEraseAndRepeatOnlyWhereTheEntrySaysSo) {
  // One flag per entry, so reading one in place of the other would fail both of the first two
  // cases.
  TerminfoFacts bce = Colours(256);
  bce.bce = true;
  TerminfoFacts rep = Colours(256);
  rep.rep = true;
  const Environment xterm{{"TERM", "xterm-256color"}};
  using Erase = std::pair<bool, bool>;  // back-colour erase, REP
  const support::TestCase<Terminal, Erase> cases[] = {
      {{xterm, bce}, {true, false}},
      {{xterm, rep}, {false, true}},
      {{xterm, Colours(256)}, {false, false}},
      {{xterm, std::nullopt}, {false, false}, "no entry: no guess"},
  };
  support::ExpectAllMatch(cases, [](const Terminal& t) {
    bytestream::TerminalCaps caps = Detect(t.first, t.second);
    return Erase{caps.backColourErase, caps.repeat};
  });
}

TEST(DetectCapsTest, ThePaletteQuestionIsNotPutToTheLinuxConsole) {
  EXPECT_FALSE(Detect({{"TERM", "linux"}}, Colours(8)).paletteQuery);
  // A longer name that starts with linux counts as the console too, so an exact comparison with
  // "linux" would not be enough.
  EXPECT_FALSE(Detect({{"TERM", "linux-16color"}}, Colours(16)).paletteQuery);
  EXPECT_TRUE(Detect({{"TERM", "xterm-256color"}}, Colours(256)).paletteQuery);
  EXPECT_TRUE(Detect({{"TERM", "tmux-256color"}}, Colours(256)).paletteQuery);
}

TEST(DetectCapsTest, Utf8ComesFromTheLocale) {
  // Environment and entry are the same in both calls; only the last argument differs, so it alone
  // decides.
  EXPECT_TRUE(Detect({{"TERM", "xterm"}}, std::nullopt, true).utf8);
  EXPECT_FALSE(Detect({{"TERM", "xterm"}}, std::nullopt, false).utf8);
}

TEST(DetectCapsTest, CursorColourEverywhereButTheLinuxConsoleAndWithoutColours) {
  // The first and fourth cases differ only in NO_COLOR, and vt100 fails through its entry's
  // missing colours: both are terminals that the colour mode test expects to be Monochrome.
  const support::TestCase<Terminal, bool> cases[] = {
      {{{{"TERM", "xterm-256color"}}, Colours(256)}, true, "xterm"},
      {{{{"TERM", "tmux-256color"}, {"TMUX", "x"}}, Colours(256)}, true, "inside tmux"},
      {{{{"TERM", "linux"}}, Colours(8)}, false, "Linux console"},
      {{{{"TERM", "xterm-256color"}, {"NO_COLOR", "1"}}, Colours(256)}, false, "NO_COLOR"},
      {{{{"TERM", "vt100"}}, Colours(-1)}, false, "vt100"},
  };
  support::ExpectAllMatch(cases,
                          [](const Terminal& t) { return Detect(t.first, t.second).cursorColour; });
}

TEST(DetectCapsTest, TheLinuxConsoleGetsNoCursorShapes) {
  Environment linux{{"TERM", "linux"}}, xterm{{"TERM", "xterm-256color"}};
  // KnowsCursorShapes takes just the lookup function, so Detect cannot set the map and it is done
  // by hand. The checks are EXPECTs, which carry on after a failure, so the pointer is always
  // cleared before the two local maps are destroyed.
  gEnvironment = &linux;
  EXPECT_FALSE(KnowsCursorShapes(FakeGetEnv));
  gEnvironment = &xterm;
  EXPECT_TRUE(KnowsCursorShapes(FakeGetEnv));
  gEnvironment = nullptr;
}

}  // namespace
}  // namespace terminal
