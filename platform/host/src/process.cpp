/*
 * Reads the monotonic clock and ends the process by exit code or by signal.
 */
#include "host/process.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace host {

std::int64_t MonotonicNanos() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Widened before multiplying, so a 32-bit time_t cannot overflow: 2 s and 5 ns give 2000000005.
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void EndProcess(int code, std::string_view report) {
  while (!report.empty()) {
    ssize_t n = write(STDERR_FILENO, report.data(), report.size());
    if (n < 0 && errno == EINTR) continue;
    // Any other failure drops the rest of the report, so the exit still happens.
    if (n <= 0) break;
    report.remove_prefix(static_cast<std::size_t>(n));
  }
  _exit(code);
}

void DieOfSignal(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  // The calling thread's mask: another thread may have it blocked.
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  // Reached when the default action spares the process, as SIGCHLD's does.
  _exit(128 + signal);
}

}  // namespace host
