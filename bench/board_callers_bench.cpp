// Memory per telnet caller: N callers at once, each the real program with
// --telnet on a socket, measured once every one shows the main menu. Each
// program's resident set (VmRSS) and its peak (VmHWM) from /proc; the
// figure is their mean. Measures only: a missed target is reported, never
// an error.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "figure_line.h"
#include "support/scratch_dir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// A resident set per caller this size lets a small host take its callers.
constexpr double kTargetKib = 8 * 1024;

struct Caller {
  pid_t pid = -1;
  int fd = -1;
  std::string seen;  // the tail of what the program sent
  bool ready = false;
};

Caller Start(const std::string& appgen, const std::string& forms) {
  Caller caller;
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return caller;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
  posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {appgen, "--telnet", "--output-dir", forms};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn(&caller.pid, appgen.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pair[1]);
  caller.fd = pair[0];
  // A plain client: it tells neither its size nor its type, at once.
  const char refusals[] = {'\xFF', '\xFC', '\x1F', '\xFF', '\xFC', '\x18'};
  if (write(caller.fd, refusals, sizeof refusals) < 0) caller.ready = true;
  fcntl(caller.fd, F_SETFL, O_NONBLOCK);
  return caller;
}

// Reads what each caller has been sent until every one shows the menu's
// usage text; false when `timeout` passed first.
bool AwaitMenus(std::vector<Caller>& callers, Clock::duration timeout) {
  const Clock::time_point end = Clock::now() + timeout;
  char buffer[65536];
  for (;;) {
    bool all = true;
    for (Caller& caller : callers) {
      for (ssize_t n; (n = read(caller.fd, buffer, sizeof buffer)) > 0;) {
        caller.seen.append(buffer, static_cast<std::size_t>(n));
        if (caller.seen.find("application generator") != std::string::npos) caller.ready = true;
        if (caller.seen.size() > 4096) caller.seen.erase(0, caller.seen.size() - 256);
      }
      all = all && caller.ready;
    }
    if (all) return true;
    if (Clock::now() >= end) return false;
    std::vector<pollfd> fds;
    for (const Caller& caller : callers) fds.push_back({caller.fd, POLLIN, 0});
    poll(fds.data(), fds.size(), 50);
  }
}

// A field of /proc/PID/status in KiB; 0 when not found.
long StatusKib(pid_t pid, std::string_view field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + field.size());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string appgen = APPGEN_PATH;
  int count = 20;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.rfind("--callers=", 0) == 0) count = std::atoi(argv[i] + 10);
    if (arg.rfind("--appgen=", 0) == 0) appgen = std::string(arg.substr(9));
  }
  if (count < 1) count = 1;
  signal(SIGPIPE, SIG_IGN);
  support::ScratchDir forms;
  std::vector<Caller> callers;
  for (int i = 0; i < count; ++i) callers.push_back(Start(appgen, forms.path().string()));
  const bool shown = AwaitMenus(callers, std::chrono::seconds(60));
  double rss = 0, peak = 0;
  for (const Caller& caller : callers) {
    rss += static_cast<double>(StatusKib(caller.pid, "VmRSS:"));
    peak += static_cast<double>(StatusKib(caller.pid, "VmHWM:"));
  }
  std::printf("Telnet callers (%d at once, each at its main menu)\n", count);
  if (!shown) {
    bench::PrintFigure("main menu shown to every caller", "no, within 60 s", "yes", false);
  }
  bench::PrintFigure("resident memory per caller (mean VmRSS)",
                     bench::Format("%.0f KiB", rss / count),
                     bench::Format("<= %.0f KiB", kTargetKib), rss / count <= kTargetKib);
  bench::PrintFigure("peak memory per caller (mean VmHWM)",
                     bench::Format("%.0f KiB", peak / count));
  // Every caller hangs up; the programs end as on a lost carrier.
  for (Caller& caller : callers) close(caller.fd);
  for (Caller& caller : callers) {
    if (caller.pid > 0) waitpid(caller.pid, nullptr, 0);
  }
  return 0;
}
