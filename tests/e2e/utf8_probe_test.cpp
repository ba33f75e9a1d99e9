// The real program with a locale that is not UTF-8 (LANG=C, as over ssh
// without the locale passed on): it asks the terminal, and shows the real
// glyphs where the terminal decodes UTF-8 anyway.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "codepage/cp437_glyphs.h"
#include "support/app_session.h"
#include "support/scratch_dir.h"

namespace e2e {
namespace {

// The harness: the program on a pseudo-terminal, read back through libvterm.
using namespace support;

struct Terminal {
  const char* name;
  bool utf8;     // the terminal decodes UTF-8
  bool answers;  // it answers the cursor position query
  bool glyphs;   // the program should draw the real glyphs
};

class Utf8Probe : public ::testing::TestWithParam<Terminal> {};

TEST_P(Utf8Probe, RealGlyphsExactlyWhereTheTerminalDecodesUtf8) {
  const Terminal& t = GetParam();
  ScratchDir dir;
  RunOptions options{dir.path(), {}, false};
  options.environment = {"LC_ALL", "LANG=C"};
  options.terminalUtf8 = t.utf8;
  options.terminalAnswers = t.answers;
  AppSession app(options);
  ASSERT_TRUE(app.Started());
  // CP437 FAh, the middle dot of an entry not yet filled in.
  const std::string dot = t.glyphs ? std::string(codepage::Cp437Utf8(0xFA))
                                   : std::string(1, codepage::Cp437AsciiStandIn(0xFA));
  const std::string entry = "ans> " + dot + dot;
  ASSERT_TRUE(app.AwaitText(4, 17, entry)) << "row 17 shows \"" << app.Text(1, 17, 80) << "\"";
  ASSERT_TRUE(app.AwaitText(31, 17, "vorlaine application generator"));
  // The menu panel's frame, a full block, likewise.
  const std::string block = t.glyphs ? std::string(codepage::Cp437Utf8(0xDB))
                                     : std::string(1, codepage::Cp437AsciiStandIn(0xDB));
  EXPECT_EQ(app.Text(3, 16, 1), block);
  app.Type("\x1b");
  ASSERT_TRUE(app.AwaitText(25, 23, "press space to return to operating system"));
  app.Type(" ");
  EXPECT_TRUE(ExitedWith(app.AwaitEnd(), 0));
  EXPECT_TRUE(SameMode(app.modeBefore(), app.modeNow()));
}

// Keys typed while the program waits for the answer are kept.
TEST(Utf8ProbeWait, KeysTypedMeanwhileAreActedOn) {
  ScratchDir dir;
  RunOptions options{dir.path(), {}, false};
  options.environment = {"LC_ALL", "LANG=C"};
  options.terminalAnswers = false;  // the whole wait
  AppSession app(options);
  ASSERT_TRUE(app.Started());
  // Typed once the terminal is raw: before that the line discipline would
  // turn the Enter into a line feed, which is no Enter.
  const auto rawBy = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while ((app.modeNow().c_lflag & ICANON) != 0 && std::chrono::steady_clock::now() < rawBy) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(app.modeNow().c_lflag & ICANON, 0u) << "the program never took the terminal";
  app.Type(std::string(kDownKey) + std::string(kDownKey) + std::string(kEnterKey));
  ASSERT_TRUE(app.AwaitText(5, 3, "handle:"));
  app.Type(kEscKey);
  EXPECT_TRUE(app.AwaitText(4, 19, "rip> cs")) << "row 19 shows \"" << app.Text(1, 19, 80) << "\"";
}

INSTANTIATE_TEST_SUITE_P(Terminals, Utf8Probe,
                         ::testing::Values(Terminal{"Utf8Answering", true, true, true},
                                           Terminal{"Latin1Answering", false, true, false},
                                           Terminal{"Utf8Silent", true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
