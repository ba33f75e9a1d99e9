// The heap running out while the program starts, before its console has
// taken the terminal: a small address-space limit from the start. The
// run still ends as a heap overflow does, run-time error 203, with the
// terminal as it was.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <optional>
#include <string>
#include <vector>

#include "run_steps.h"
#include "support/app_session.h"
#include "support/scratch_dir.h"
#include "terminal_given_back.h"

namespace hardening {
namespace {

using support::AppSession;
using support::ScratchDir;

TEST(StartMemoryTest, TooLittleAddressSpaceAtTheStartEndsWithRunTimeError203) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than the limit allows";
#endif
  ScratchDir dir, logs;
  support::RunOptions options = RunIn(dir);
  options.stderrFile = logs / "stderr";
  options.beforeExec = [] {
    const rlimit cap{6 * 1024 * 1024, 6 * 1024 * 1024};
    setrlimit(RLIMIT_AS, &cap);
  };
  AppSession app(options);
  const std::optional<int> status = app.AwaitEnd();

  EXPECT_TRUE(ExitedWith(status, 203)) << Describe(status);
  EXPECT_EQ(logs.Read("stderr"), "Runtime error 203\n");
  EXPECT_TRUE(dir.Names().empty());
  EXPECT_TRUE(TerminalGivenBack(app));
}

}  // namespace
}  // namespace hardening
