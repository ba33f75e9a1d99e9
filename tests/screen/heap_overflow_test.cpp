// The heap's last resort, in a child process whose heap is filled until the
// kernel refuses it more while a file is under way: the host's removal of
// that file runs first, the end hook still gets memory, from the reserve,
// and the run ends with run-time error 203.

#include "screen/heap_overflow.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "screen/headless_console.h"
#include "support/scratch_dir.h"

namespace screen {
namespace {

// Small blocks, so that they take every free scrap of the heap too.
struct Filler {
  Filler* next;
  char bytes[56];
};
Filler* gFiller = nullptr;
int gReportFd = -1;
char gUnfinished[256];  // the file under way, named before the heap fills

void Report(const char* line) {
  ssize_t ignored = write(gReportFd, line, std::strlen(line));
  (void)ignored;
}

// What the host passes in: removes the file under way, allocating nothing.
void RemoveTheFileUnderWay() {
  Report(unlink(gUnfinished) == 0 ? "removed " : "not removed ");
}

// The end hook: more than the scraps a full heap could still offer.
void EndHookThatNeedsMemory() {
  std::vector<char> work(64 * 1024, 's');
  Report(work.back() == 's' ? "hook " : "hook without memory ");
  // Let the end itself go on as it would with a heap of its own.
  while (gFiller != nullptr) delete std::exchange(gFiller, gFiller->next);
}

rlim_t DataBytes() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmData:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  }
  return 0;
}

[[noreturn]] void FillTheHeap(int reportFd, const std::string& unfinished) {
  gReportFd = reportFd;
  if (unfinished.size() >= sizeof gUnfinished) _exit(2);
  std::strcpy(gUnfinished, unfinished.c_str());
  HeadlessConsole console;
  ConsoleBinding binding(console);
  console.SetEndHook(&EndHookThatNeedsMemory);
  InstallHeapOverflowHandler(&RemoveTheFileUnderWay);
  const rlim_t limit = DataBytes() + 256 * 1024;
  const rlimit cap{limit, limit};
  if (limit == 256 * 1024 || setrlimit(RLIMIT_DATA, &cap) != 0) _exit(2);
  try {
    for (;;) gFiller = new Filler{gFiller, {}};
  } catch (const ProgramExit& end) {
    Report(("exit " + std::to_string(end.code) + " " + console.lastReport()).c_str());
  }
  _exit(0);
}

TEST(HeapOverflowTest, EndHookRunsOnTheReserveThenTheRunEndsWith203) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator ends the run itself when memory is refused, "
                  "never calling the program's handler";
#endif
  support::ScratchDir dir;
  ASSERT_FALSE(dir.path().empty()) << "no scratch directory";
  const std::string unfinished = (dir / ".ans_app.qel.1.0.tmp").string();
  std::ofstream(unfinished) << "half a form";
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    FillTheHeap(pipeFds[1], unfinished);
  }
  close(pipeFds[1]);
  std::string report;
  char buffer[256];
  for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(report, "removed hook exit 203 Runtime error 203\n");
  EXPECT_EQ(access(unfinished.c_str(), F_OK), -1) << "the file under way was left";
}

}  // namespace
}  // namespace screen
