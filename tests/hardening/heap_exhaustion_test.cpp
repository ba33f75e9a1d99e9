// The heap running out in the real program: once the menu stands, its
// address space is capped a little above what it uses, and a flood of keys
// that the menu ignores makes its type-ahead buffer grow until an
// allocation fails. The run ends with run-time error 203.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app_session.h"
#include "run_steps.h"
#include "scratch_dir.h"
#include "terminal_given_back.h"

namespace hardening {
namespace {

using e2e::AppSession;
using e2e::ScratchDir;

// The process's address space in bytes (field 23 of /proc/<pid>/stat).
unsigned long long AddressSpace(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), {});
  // The command name in parentheses may hold spaces: count from after it.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 3; i < 23 && fields >> field; ++i) {
  }
  unsigned long long bytes = 0;
  fields >> bytes;
  return bytes;
}

TEST(HeapExhaustionTest, FailedAllocationEndsWithRunTimeError203AndTheTerminalPutBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow memory, so an address-space "
                  "limit cannot make one allocation fail";
#endif
  ScratchDir dir, logs;
  e2e::RunOptions options = RunIn(dir);
  options.stderrFile = logs / "stderr";
  AppSession app(options);
  AwaitMenu(app);

  // Room for the stack to grow, not for megabytes of keys.
  const unsigned long long used = AddressSpace(app.pid());
  ASSERT_GT(used, 0u);
  const rlimit cap{used + 512 * 1024, used + 512 * 1024};
  ASSERT_EQ(prlimit(app.pid(), RLIMIT_AS, &cap, nullptr), 0);
  const std::string flood(1 << 20, 'x');  // no key of the menu
  for (int megabytes = 0; megabytes < 512 && app.TypeAll(flood, 20s); ++megabytes) {
  }

  const std::optional<int> status = app.AwaitEnd();
  EXPECT_TRUE(ExitedWith(status, 203)) << Describe(status);
  EXPECT_EQ(logs.Read("stderr"), "Runtime error 203\n");
  EXPECT_TRUE(dir.Names().empty());
  EXPECT_TRUE(TerminalGivenBack(app));
}

}  // namespace
}  // namespace hardening
