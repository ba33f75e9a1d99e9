// Twenty telnet callers at once behind socat, the listener: each caller's
// program writes into a session folder of its own, and no form is lost.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board_caller.h"
#include "support/expected_form_file.h"
#include "support/loopback_port.h"
#include "support/scratch_dir.h"

// posix_spawnp takes the child's environment as an argument; passing this on gives socat the
// environment of the test.
extern char** environ;

namespace boardtest {
namespace {

namespace fs = std::filesystem;
constexpr int kCallers = 20;

// Whether the listener holds the port, found without calling it (a call
// would be a caller).
bool Listening(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A bind that fails for whatever reason counts as a taken port. If it succeeds the port was
  // still free, and the close below gives it back at once for socat to take.
  bool taken = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
  close(fd);
  return taken;
}

// socat listening on `port`, starting the program for every caller.
class Listener {
 public:
  Listener(int port, const fs::path& forms) {
    // With fork, socat serves each connection in a child and goes on listening; the backlog of 64
    // leaves room for all twenty callers. EXEC splits its command at spaces, so the path of the
    // forms folder must not contain one.
    std::vector<std::string> args = {
        "socat", "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork,backlog=64",
        std::string("EXEC:") + APPGEN_PATH + " --telnet --output-dir " + forms.string()};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must not change or go away before the
    // spawn. The list has to end with a null pointer.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // The error comes back as the return value, and pid_ may hold anything after a failure, so it
    // is set back to -1 for Started and the destructor.
    if (posix_spawnp(&pid_, "socat", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~Listener() {
    // This guard is vital: kill with -1 would signal every process the user may signal, and with 0
    // the test's own process group.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  bool Started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

bool HaveSocat() {
  return system("command -v socat >/dev/null 2>&1") == 0;
}

TEST(ManyCallers, TwentyTelnetCallersAtOnceEachGetAFolderAndNoFormIsLost) {
  if (!HaveSocat()) GTEST_SKIP() << "socat is not installed (tools/install-deps installs it)";
  support::ScratchDir forms;
  const int port = support::FreeLoopbackPort();
  ASSERT_NE(port, 0);
  // Declared after forms and before callers, so on any way out of the test the callers go first,
  // then socat, and the folder last.
  Listener listener(port, forms.path());
  ASSERT_TRUE(listener.Started());
  // Waits at most 100 times 50 ms, about 5 s. Running out of tries is not reported here but left
  // to the checks on the callers.
  for (int i = 0; i < 100 && !Listening(port); ++i) usleep(50'000);
  std::vector<std::unique_ptr<BoardCaller>> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.push_back(std::make_unique<BoardCaller>(
        CallerOptions{.telnetClient = true, .terminalType = "SYNCTERM", .tcpPort = port}));
    ASSERT_TRUE(callers.back()->Started()) << "caller " << i;
  }
  // All twenty connected at once; each goes through a form of its own.
  for (auto& caller : callers) {
    ASSERT_TRUE(caller->AwaitText(4, 17, "ans> \xFA\xFA", 60s)) << caller->Text(1, 17, 80);
    caller->Send("\r");
  }
  // Each step is finished for all callers before the next begins, which keeps the twenty sessions
  // open side by side. The number in the handle makes every form's content different.
  for (int i = 0; i < kCallers; ++i) {
    ASSERT_TRUE(callers[i]->AwaitText(5, 3, "handle:", 30s)) << "caller " << i;
    callers[i]->Send("caller" + std::to_string(i) + "\r\x1b");
  }
  for (auto& caller : callers) {
    ASSERT_TRUE(caller->AwaitText(4, 17, "ans> cs", 30s)) << caller->Text(1, 17, 80);
    caller->Follow(200ms);
    caller->Send("\x1b");
  }
  for (auto& caller : callers) {
    ASSERT_TRUE(caller->AwaitText(15, 21, "saving:", 30s)) << caller->Text(1, 21, 80);
  }
  for (auto& caller : callers) {
    caller->Follow(300ms);
    caller->Send(" ");
  }
  for (auto& caller : callers) EXPECT_TRUE(caller->AwaitClosed(30s));

  // Equal files would collapse in a set, so the folders are counted as well: one form lost and
  // another written twice would give 20 folders but only 19 entries in found.
  std::set<std::string> expected, found;
  for (int i = 0; i < kCallers; ++i) {
    expected.insert(support::ExpectedArtistFile({"caller" + std::to_string(i)}));
  }
  int folders = 0;
  for (const auto& entry : fs::directory_iterator(forms.path())) {
    ASSERT_TRUE(entry.is_directory()) << entry.path();
    ++folders;
    EXPECT_EQ(entry.path().filename().string().rfind("telnet-", 0), 0u) << entry.path();
    found.insert(ReadWhole(entry.path() / "ans_app.qel"));
  }
  EXPECT_EQ(folders, kCallers);
  EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace boardtest
