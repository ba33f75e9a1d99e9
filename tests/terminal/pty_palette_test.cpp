// A terminal that answers yes to the palette question, in a real
// pseudo-terminal: the console switches to the PC palette, the answers
// never reach the program as keys, and every end puts the terminal's own
// colours back.

#include <gtest/gtest.h>

#include <functional>

#include "pty_session.h"
#include "scripted_palette_terminal.h"

namespace terminal::testing {
namespace {

const std::string kColourQuestion = "\x1b]4;0;?\x1b\\";
// The driver shows white on blue: PC colour 1 is ANSI slot 4.
constexpr screen::Rgb8 kPcBlue{0, 0, 0xaa};
// Answers as a themed xterm until the palette is set, and the program is up.
::testing::AssertionResult AnswerYes(PtySession& s, ScriptedPaletteTerminal& term) {
  if (!s.AwaitCondition([&] {
        term.Converse(s);
        return term.palette()[4] == kPcBlue;
      })) {
    return ::testing::AssertionFailure() << "the palette was never set";
  }
  if (!s.AwaitReport("READY")) return ::testing::AssertionFailure() << "not ready";
  return ::testing::AssertionSuccess();
}

TEST(PtyPaletteTest, WithoutAnAnswer_NoColourIsRedefinedAndNoneReset) {
  PtySession s("exit");
  ASSERT_TRUE(s.AwaitReport("READY"));
  s.Type("q");
  ASSERT_TRUE(s.AwaitEnd());
  EXPECT_NE(s.Output().find(kColourQuestion), std::string::npos);
  ScriptedPaletteTerminal term(UserTheme(), {});
  term.Take(s.Output());
  EXPECT_TRUE(term.settings().empty()) << "a colour was set";
  EXPECT_EQ(s.Output().find("\x1b]104"), std::string::npos);
}

TEST(PtyPaletteTest, TheAnswersNeverArriveAsKeys) {
  PtySession s("exit");
  ScriptedPaletteTerminal term(UserTheme(), {});
  ASSERT_TRUE(AnswerYes(s, term));
  s.Type("q");
  EXPECT_EQ(s.AwaitReport("KEY").value_or("none"), "KEY 113");
  ASSERT_TRUE(s.AwaitEnd());
}

struct EndCase {
  const char* name;
  const char* scenario;
  std::function<void(PtySession&)> end;
  std::string tail;  // what the output ends with after the give-back
};

class PtyPaletteEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(PtyPaletteEndTest, EveryEndPutsTheUsersOwnColoursBack) {
  const EndCase& c = GetParam();
  PtySession s(c.scenario);
  ScriptedPaletteTerminal term(UserTheme(), {});
  ASSERT_TRUE(AnswerYes(s, term));
  c.end(s);
  ASSERT_TRUE(s.AwaitEnd());
  term.Converse(s);
  EXPECT_TRUE(SameMode(s.Mode(), OriginalMode()));
  EXPECT_TRUE(EndsWith(s.Output(), kGiveBack + c.tail));
  EXPECT_EQ(term.palette(), UserTheme()) << "the theme is lost";
  EXPECT_EQ(s.Output().find("\x1b]104"), std::string::npos) << "no terminal's reset relied on";
}

void Typed(PtySession& s, const char* key) {
  s.Type(key);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PtyPaletteEndTest,
    ::testing::Values(EndCase{"Exit", "exit", [](PtySession& s) { Typed(s, "q"); }, ""},
                      EndCase{"RunTimeError", "error", [](PtySession& s) { Typed(s, "q"); },
                              "Runtime error 203\r\n"},
                      EndCase{"Sigterm", "wait", [](PtySession& s) { s.Signal(SIGTERM); }, ""},
                      EndCase{"Sighup", "wait", [](PtySession& s) { s.Signal(SIGHUP); }, ""},
                      EndCase{"Sigint", "wait", [](PtySession& s) { s.Signal(SIGINT); }, ""},
                      EndCase{"Segv", "crash-segv", [](PtySession& s) { Typed(s, "c"); }, ""},
                      EndCase{"Abort", "crash-abort", [](PtySession& s) { Typed(s, "c"); }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PtyPaletteTest, StopPutsTheColoursBackAndContinuingSetsThemAgain) {
  PtySession s("wait");
  ScriptedPaletteTerminal term(UserTheme(), {});
  ASSERT_TRUE(AnswerYes(s, term));
  s.Signal(SIGTSTP);
  ASSERT_TRUE(s.AwaitCondition([&] { return Stopped(s); })) << "the program did not stop";
  term.Converse(s);
  EXPECT_TRUE(EndsWith(s.Output(), kGiveBack));
  EXPECT_EQ(term.palette(), UserTheme());
  s.Signal(SIGCONT);
  EXPECT_TRUE(s.AwaitCondition([&] {
    term.Converse(s);
    return term.palette()[4] == kPcBlue;
  })) << "the colours were not set again";
  s.Signal(SIGTERM);
  ASSERT_TRUE(s.AwaitEnd());
  term.Converse(s);
  EXPECT_TRUE(EndsWith(s.Output(), kGiveBack));
  EXPECT_EQ(term.palette(), UserTheme());
}

}  // namespace
}  // namespace terminal::testing
