#pragma once

// A piece of a test run in a child process of its own, for what ends a
// process: its wait status, and what it wrote to stderr, which is a pipe.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace host::testing {

struct Ended {
  int status = -1;
  std::string err;  // what the child wrote to stderr
};

// `body` must end the process; a child that returns from it exits with 99.
// No core file is written.
inline Ended InChild(const std::function<void()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    close(fds[0]);
    dup2(fds[1], STDERR_FILENO);
    close(fds[1]);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    body();
    _exit(99);
  }
  close(fds[1]);
  Ended ended;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) ended.err.append(buffer, n);
  close(fds[0]);
  waitpid(child, &ended.status, 0);
  return ended;
}

}  // namespace host::testing
