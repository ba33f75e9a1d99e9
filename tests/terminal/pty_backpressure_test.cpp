// A terminal that stops taking output, in a real pseudo-terminal: the
// program does not wait for it, skips the frames it cannot take, and once
// the terminal reads again it gets the screen as it is then, exactly.
// Meanwhile, waiting for a key with a picture the terminal cannot take, it
// sleeps until the terminal takes more: the stalled link costs no wake-ups.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "pty_session.h"
#include "support/vterm_screen.h"

namespace terminal::testing {
namespace {

constexpr int kFrames = 120;  // as the driver's burst draws them

std::string RowText(int frame, int row) {
  char text[81];
  std::snprintf(text, sizeof text, "frame %03d row %02d %s", frame, row,
                "the quick brown fox jumps over the lazy dog, 0123456789");
  return text;
}

// How often the process has gone to sleep and woken since it started
// (voluntary_ctxt_switches in /proc/<pid>/status); -1 when unknown.
long Wakeups(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
  }
  return -1;
}

std::string Shown(const support::VtermScreen& vt, int row, std::size_t length) {
  std::string text;
  for (int column = 1; column <= static_cast<int>(length); ++column) {
    text += static_cast<char>(vt.Glyph(column, row));
  }
  return text;
}

TEST(PtyBackPressureTest, FramesTheTerminalCannotTakeAreSkippedAndTheLastScreenIsExact) {
  PtySession s("burst");
  ASSERT_TRUE(s.AwaitReport("READY"));
  s.HoldOutput(true);
  s.Type("g");
  // With its output never read, the program still draws all its frames.
  auto drawn = s.AwaitReport("DRAWN", 20s);
  ASSERT_TRUE(drawn) << "the program waited for the terminal";
  EXPECT_GT(s.UnreadOutput(), 0);
  // Half a second spans 35 retraces: a wake-up at each would show.
  const long before = Wakeups(s.driver());
  ASSERT_GE(before, 0);
  std::this_thread::sleep_for(500ms);
  EXPECT_LE(Wakeups(s.driver()) - before, 3) << "the program woke while the link stood still";
  s.HoldOutput(false);
  s.Type("q");
  auto status = s.AwaitEnd();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;

  const std::string& out = s.Output();
  int sent = 0;
  for (int frame = 1; frame <= kFrames; ++frame) {
    sent += out.find(RowText(frame, 24).substr(0, 9) + " row 24") != std::string::npos;
  }
  EXPECT_LT(sent, kFrames) << "no frame was skipped: the terminal took them all";
  support::VtermScreen vt(80, 25, true);
  vt.Feed(out);
  for (int row = 3; row <= 24; ++row) {
    std::string want = RowText(kFrames, row);
    EXPECT_EQ(Shown(vt, row, want.size()), want) << "row " << row;
  }
  EXPECT_EQ(Shown(vt, 1, 7), "running");
}

}  // namespace
}  // namespace terminal::testing
