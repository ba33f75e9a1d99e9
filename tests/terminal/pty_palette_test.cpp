// A terminal that answers yes to the palette question, in a real
// pseudo-terminal: the console switches to the PC palette, the answers
// never reach the program as keys, and every end resets the palette.

#include <gtest/gtest.h>

#include <functional>

#include "pty_session.h"

namespace terminal::testing {
namespace {

// As xterm answers OSC 4 ; 0 ; ? and then DA1.
const std::string kYes = "\x1b]4;0;rgb:0000/0000/0000\x1b\\\x1b[?62;22c";
const std::string kQuestions = "\x1b]4;0;?\x1b\\\x1b[c";
// The driver shows white on blue: PC colour 1 is ANSI slot 4.
const std::string kBlueSet = "\x1b]4;4;rgb:00/00/aa\x1b\\";
// As in the lifecycle tests (TERM=xterm-256color), then the palette reset.
const std::string kGiveBack =
    "\x1b"
    "7\x1b[r\x1b"
    "8\x1b[0m\x1b[0 q\x1b]112\x1b\\\x1b[?7h\x1b[?2004l\x1b[?25h";
const std::string kPaletteReset = "\x1b]104\x1b\\";

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// Waits for the question, answers yes, waits for the palette to be set.
::testing::AssertionResult AnswerYes(PtySession& s) {
  if (!s.AwaitReport("READY")) return ::testing::AssertionFailure() << "not ready";
  if (!s.AwaitCondition([&] { return s.Output().find(kQuestions) != std::string::npos; })) {
    return ::testing::AssertionFailure() << "no palette question";
  }
  s.Type(kYes);
  if (!s.AwaitCondition([&] { return s.Output().find(kBlueSet) != std::string::npos; })) {
    return ::testing::AssertionFailure() << "the palette was never set";
  }
  return ::testing::AssertionSuccess();
}

TEST(PtyPaletteTest, WithoutAnAnswer_NoColourIsRedefinedAndNoneReset) {
  PtySession s("exit");
  ASSERT_TRUE(s.AwaitReport("READY"));
  s.Type("q");
  ASSERT_TRUE(s.AwaitEnd());
  EXPECT_NE(s.Output().find(kQuestions), std::string::npos);
  EXPECT_EQ(s.Output().find("\x1b]4;4;"), std::string::npos);
  EXPECT_EQ(s.Output().find(kPaletteReset), std::string::npos);
}

TEST(PtyPaletteTest, TheAnswersNeverArriveAsKeys) {
  PtySession s("exit");
  ASSERT_TRUE(AnswerYes(s));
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

TEST_P(PtyPaletteEndTest, EveryEndResetsThePalette) {
  const EndCase& c = GetParam();
  PtySession s(c.scenario);
  ASSERT_TRUE(AnswerYes(s));
  c.end(s);
  ASSERT_TRUE(s.AwaitEnd());
  EXPECT_TRUE(SameMode(s.Mode(), OriginalMode()));
  EXPECT_TRUE(EndsWith(s.Output(), kGiveBack + kPaletteReset + c.tail));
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

bool Stopped(PtySession& s) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(s.driver()) + "/stat").c_str(), "r");
  if (f == nullptr) return false;
  char state = '?';
  int ignored = std::fscanf(f, "%*d (%*[^)]) %c", &state);
  (void)ignored;
  std::fclose(f);
  return state == 'T';
}

TEST(PtyPaletteTest, StopResetsThePaletteAndContinuingSetsItAgain) {
  PtySession s("wait");
  ASSERT_TRUE(AnswerYes(s));
  s.Signal(SIGTSTP);
  ASSERT_TRUE(s.AwaitCondition([&] { return Stopped(s); })) << "the program did not stop";
  EXPECT_TRUE(EndsWith(s.Output(), kGiveBack + kPaletteReset));
  std::size_t stoppedAt = s.Output().size();
  s.Signal(SIGCONT);
  EXPECT_TRUE(s.AwaitCondition(
      [&] { return s.Output().find(kBlueSet, stoppedAt) != std::string::npos; }))
      << "the colours were not set again";
  s.Signal(SIGTERM);
  ASSERT_TRUE(s.AwaitEnd());
  EXPECT_TRUE(EndsWith(s.Output(), kGiveBack + kPaletteReset));
}

}  // namespace
}  // namespace terminal::testing
