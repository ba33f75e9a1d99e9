// The palette probe against terminals that answer in their own ways, in a
// real pseudo-terminal: one that answers the colour query but ignores
// colours set, one that ends its answers with a lone ESC, and one that
// answers at once, whose first screen is then painted only once.

#include <gtest/gtest.h>

#include "pty_session.h"
#include "scripted_palette_terminal.h"

namespace terminal::testing {
namespace {

constexpr screen::Rgb8 kPcBlue{0, 0, 0xaa};

// Converses until the program has had both attribute answers (the probe's
// verdict is in) and is up.
::testing::AssertionResult AwaitVerdict(PtySession& s, ScriptedPaletteTerminal& term) {
  if (!s.AwaitCondition([&] {
        term.Converse(s);
        return term.attributesAnswered() >= 2;
      })) {
    return ::testing::AssertionFailure() << "the colours were never put to the test";
  }
  if (!s.AwaitReport("READY")) return ::testing::AssertionFailure() << "not ready";
  // What the verdict made the program draw.
  s.AwaitCondition(
      [&] {
        term.Converse(s);
        return false;
      },
      std::chrono::milliseconds(200));
  return ::testing::AssertionSuccess();
}

bool SetsOnlyEntryZero(const std::string& setting) {
  return setting.rfind("\x1b]4;0;", 0) == 0 &&
         setting.find(';', std::string_view("\x1b]4;0;").size()) == std::string::npos;
}

TEST(PtyPaletteTerminalsTest, ATerminalThatIgnoresColoursSet_KeepsExplicitColours) {
  PtySession s("exit");
  ScriptedPaletteTerminal term(UserTheme(), {.takesSettings = false});
  ASSERT_TRUE(AwaitVerdict(s, term));
  std::size_t settingsBefore = term.settings().size();
  s.Type("q");
  ASSERT_TRUE(s.AwaitEnd());
  term.Converse(s);
  // The test of entry 0 and, at the end, the theme given back: no frame
  // counted on a colour of its own.
  ASSERT_GE(settingsBefore, 1u);
  EXPECT_TRUE(SetsOnlyEntryZero(term.settings()[0])) << term.settings()[0];
  EXPECT_EQ(settingsBefore, 1u) << "frames set colours the terminal ignores";
  EXPECT_NE(s.Output().find("48;5;"), std::string::npos) << "not drawn in 256 colours";
}

TEST(PtyPaletteTerminalsTest, AnswersEndedByALoneEscCount) {
  PtySession s("exit");
  ScriptedPaletteTerminal term(UserTheme(), {.terminator = "\x1b"});
  ASSERT_TRUE(s.AwaitCondition([&] {
    term.Converse(s);
    return term.palette()[4] == kPcBlue;
  })) << "palette mode never came";
  ASSERT_TRUE(s.AwaitReport("READY"));
  s.Type("q");
  ASSERT_TRUE(s.AwaitEnd());
  term.Converse(s);
  EXPECT_EQ(term.palette(), UserTheme());
}

TEST(PtyPaletteTerminalsTest, APromptAnswer_PaintsTheFirstScreenOnceInThePalette) {
  PtySession s("exit");
  ScriptedPaletteTerminal term(UserTheme(), {});
  ASSERT_TRUE(AwaitVerdict(s, term));
  ASSERT_EQ(term.palette()[4], kPcBlue);
  s.Type("q");
  ASSERT_TRUE(s.AwaitEnd());
  const std::string& out = s.Output();
  EXPECT_EQ(out.find("38;5;"), std::string::npos) << "a frame in 256 colours first";
  EXPECT_EQ(out.find("48;5;"), std::string::npos) << "a frame in 256 colours first";
}

}  // namespace
}  // namespace terminal::testing
