// The probe for a terminal that decodes UTF-8 whatever the locale says.

#include "terminal/utf8_probe.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pty_session.h"
#include "support/test_case.h"
#include "support/vterm_screen.h"

namespace terminal {
namespace {

TEST(Utf8Probe, TheAnswerSaysHowManyColumnsTheCharacterTook) {
  using Kind = bytestream::TerminalAnswer::Kind;
  const support::TestCase<bytestream::TerminalAnswer, std::optional<bool>> cases[] = {
      {{Kind::CursorPosition, 1, 2, -1, ""}, true},
      {{Kind::CursorPosition, 1, 3, -1, ""}, false},
      {{Kind::CursorPosition, 1, 1, -1, ""}, std::nullopt, "nothing drawn: not its answer"},
      {{Kind::CursorPosition, 7, 2, -1, ""}, std::nullopt, "another row: not its answer"},
      {{Kind::DeviceAttributes, 0, 0, -1, "?62;22"}, std::nullopt},
  };
  support::ExpectAllMatch(cases, Utf8FromAnswer);
}

// Fed to real terminals of either kind, the probe leaves the cursor where
// the answer tells them apart, and nothing to see.
TEST(Utf8Probe, UTF8AndLatin1TerminalsEndInDifferentColumnsWithNothingShown) {
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "Latin-1");
    support::VtermScreen vt(80, 25, utf8);
    vt.Feed("xy");
    vt.Feed(Utf8ProbeSequence());
    EXPECT_EQ(vt.cursorColumn(), utf8 ? 2 : 3);
    EXPECT_EQ(vt.cursorRow(), 1);
    vt.Feed(Utf8ProbeErase());
    EXPECT_EQ(vt.Glyph(1, 1), U' ');
    EXPECT_EQ(vt.Glyph(2, 1), U' ');
  }
}

// Only where the locale does not say UTF-8 is the terminal asked; one that
// never answers holds the program up no more than the probe's wait.
TEST(Utf8Probe, AskedOnlyWithoutAUtf8Locale_AndASilentTerminalStillRuns) {
  using namespace terminal::testing;
  // The environment's locale; whether the terminal is asked.
  const support::TestCase<std::vector<std::string>, bool> cases[] = {
      {{}, false, "C.UTF-8"}, {{"LC_ALL=C"}, true}, {{"LC_ALL=POSIX"}, true}};
  support::ForEachCase(cases, [](const std::vector<std::string>& environment, bool asked) {
    PtySession s("exit", 80, 25, environment);
    ASSERT_TRUE(s.AwaitReport("READY"));
    s.Type("q");
    ASSERT_TRUE(s.AwaitEnd());
    EXPECT_EQ(s.Output().find("\x1b[6n") != std::string::npos, asked);
  });
}

}  // namespace
}  // namespace terminal
