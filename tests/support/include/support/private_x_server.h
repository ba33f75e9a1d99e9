#pragma once

// An X server of a test's or a benchmark's own (Xvfb), on a display number
// it picks itself; what it says goes to /dev/null.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace support {

class PrivateXServer {
 public:
  // `screen` is Xvfb's WIDTHxHEIGHTxDEPTH; `more` are further options.
  explicit PrivateXServer(const std::string& screen = "800x600x24",
                          const std::vector<std::string>& more = {}) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> words{"Xvfb", "-displayfd", fd,  "-nolisten",
                                   "tcp",  "-screen",    "0", screen};
    words.insert(words.end(), more.begin(), more.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, 1);
      dup2(devNull, 2);
      execvp("Xvfb", argv.data());
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes its display number once it takes clients.
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~PrivateXServer() {
    Kill();
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // Empty when the server did not start.
  const std::string& display() const { return display_; }
  pid_t pid() const { return pid_; }
  void Kill() const {
    if (pid_ > 0) kill(pid_, SIGKILL);
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace support
