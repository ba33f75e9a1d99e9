// Floods against the real program's memory: whatever is typed or pasted,
// the type-ahead buffer stays bounded and the terminal holds the rest, so
// the program's peak resident memory stays small, nothing typed is lost,
// and Esc is answered as soon as its turn comes.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "input_burst.h"
#include "run_steps.h"
#include "support/app_session.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"

namespace hardening {
namespace {

using support::AppSession;
using support::ScratchDir;
using Clock = std::chrono::steady_clock;

constexpr long kPeakLimitKb = 8 * 1024;

// Peak resident memory in KB (VmHWM in /proc/<pid>/status); 0 when unknown.
long PeakResidentKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

#if defined(__SANITIZE_ADDRESS__)
#define SKIP_UNDER_SANITIZER()                                                                \
  GTEST_SKIP() << "AddressSanitizer's shadow memory and quarantine are most of the resident " \
                  "memory, and its slowdown puts a flood of this size past the time limit"
#else
#define SKIP_UNDER_SANITIZER() (void)0
#endif

TEST(FloodMemoryTest, SixtyFourMegabytesTypedWhileNothingIsDrawnKeepThePeakUnderEightMegabytes) {
  SKIP_UNDER_SANITIZER();
  ScratchDir dir;
  AppSession app(RunIn(dir));
  AwaitMenu(app);
  // Keys the menu ignores, typed while the terminal reads none of the
  // program's output.
  const std::string megabyte(1 << 20, 'x');
  for (int i = 0; i < 64; ++i) {
    ASSERT_TRUE(app.TypeUndrawn(megabyte, 30s))
        << "the program stopped taking keys at " << i << " MB";
  }
  const long peak = PeakResidentKb(app.pid());
  ASSERT_GT(peak, 0);
  EXPECT_LT(peak, kPeakLimitKb);

  // Every key of the flood came through: an Esc behind them still reaches
  // the menu, which then saves nothing and ends.
  const std::optional<int> status = SaveAndQuit(app);
  EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status);
  EXPECT_TRUE(dir.Names().empty());
}

TEST(FloodMemoryTest, SixteenMegabytePasteKeepsThePeakLowAndEscIsAnsweredWithinASecond) {
  SKIP_UNDER_SANITIZER();
  ScratchDir dir;
  AppSession app(RunIn(dir));
  AwaitMenu(app);
  OpenArtistForm(app);
  const std::string text = PrintableText("pasted-handle-of-25-chars", 16 << 20, 16);
  ASSERT_TRUE(app.TypeAll("\x1b[200~" + text + "\x1b[201~", 45s))
      << "the program stopped taking the paste";
  // All of the paste is read but what the type-ahead buffer and the
  // terminal hold.
  const auto pasteRead = Clock::now();
  app.Type(support::kEscKey);
  ASSERT_TRUE(app.AwaitCondition([&] { return TitleCaptionShows(app); }, 30s));
  const auto answered = Clock::now();
  EXPECT_LT(answered - pasteRead, 1s) << "Esc waited behind the paste";
  const long peak = PeakResidentKb(app.pid());
  ASSERT_GT(peak, 0);
  EXPECT_LT(peak, kPeakLimitKb);

  const std::optional<int> status = SaveAndQuit(app);
  EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status);
  EXPECT_EQ(dir.Read("ans_app.qel"), support::ExpectedArtistFile({"pasted-handle-of-25-chars"}));
}

}  // namespace
}  // namespace hardening
