// The heap running out in the real program. A form is filled and marked;
// then the data limit of the running program is lowered below what it
// holds, so the kernel refuses it any more memory, and a resize makes it
// draw a whole frame, which allocates. The marked form is still written,
// then the run ends with run-time error 203.
//
// The C library's allocator is set up so that every block, however small,
// is mapped by itself and given back to the kernel when freed: no freed
// block ever stands in for a new one, so any allocation at all needs fresh
// memory from the kernel. The limit lies a margin below what the program
// holds, so that blocks it frees on the way do not make room for the next
// ones; only the heap reserve, given back once memory is refused, does.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <string>
#include <vector>

#include "run_steps.h"
#include "support/app_session.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"
#include "terminal_given_back.h"

namespace hardening {
namespace {

using support::AppSession;
using support::ScratchDir;

// The process's data memory in bytes, as its data limit counts it (VmData
// in /proc/<pid>/status); 0 when unknown.
rlim_t DataBytes(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmData:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}

// Far more than a frame's blocks, far less than the heap reserve.
constexpr rlim_t kMargin = 64 * 1024;

TEST(HeapExhaustionTest, FailedAllocationSavesTheMarkedFormThenEndsWithRunTimeError203) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator ends the run itself when memory is refused, "
                  "never calling the program's handler";
#endif
  ScratchDir dir, logs;
  support::RunOptions options = RunIn(dir);
  options.stderrFile = logs / "stderr";
  options.environment = {
      "GLIBC_TUNABLES=glibc.malloc.mmap_threshold=0:glibc.malloc.mmap_max=1048576"};
  AppSession app(options);
  AwaitMenu(app);
  OpenArtistForm(app);
  FillArtistForm(app, {"zed"});
  LeaveForm(app, 1, "ans> cs");

  const rlim_t held = DataBytes(app.pid());
  ASSERT_GT(held, kMargin);
  const rlimit cap{held - kMargin, held - kMargin};
  ASSERT_EQ(prlimit(app.pid(), RLIMIT_DATA, &cap, nullptr), 0);
  // Back to 80x25 at once, so the terminal is probed at its first size
  // afterwards; the program redraws whole at either size.
  app.Resize(100, 30);
  app.Resize(80, 25);

  const std::optional<int> status = app.AwaitEnd();
  EXPECT_TRUE(ExitedWith(status, 203)) << Describe(status);
  EXPECT_EQ(logs.Read("stderr"), "Runtime error 203\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"ans_app.qel"});
  EXPECT_EQ(dir.Read("ans_app.qel"), support::ExpectedArtistFile({"zed"}));
  EXPECT_TRUE(TerminalGivenBack(app));
}

}  // namespace
}  // namespace hardening
