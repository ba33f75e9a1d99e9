#pragma once

// Runs the pty driver program on a new pseudo-terminal, as the foreground
// job of its own session (a small session leader stands in for the shell,
// so that job control works as it does for a real program), and watches it
// from the master side.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace terminal::testing {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The mode the terminal is in before the program starts: cooked, with a
// few settings a raw-mode helper would not restore by accident.
inline termios OriginalMode() {
  termios t{};
  t.c_iflag = ICRNL | IXON | IXANY | IUTF8 | BRKINT;
  t.c_oflag = OPOST | ONLCR;
  t.c_cflag = CS8 | CREAD | HUPCL | B38400;
  t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | ECHOCTL | ECHOKE | IEXTEN;
  const cc_t defaults[] = {3, 28, 127, 21, 4, 7, 1, 0, 17, 19, 26, 0, 18, 15, 23, 22};
  for (std::size_t i = 0; i < sizeof defaults && i < NCCS; ++i) t.c_cc[i] = defaults[i];
  t.c_cc[VTIME] = 7;  // unusual on purpose
  cfsetispeed(&t, B38400);
  cfsetospeed(&t, B38400);
  return t;
}

inline bool SameMode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

class PtySession {
 public:
  // `environment` adds to the driver's (NAME=value), in place of the same
  // NAME of the session's own.
  explicit PtySession(const std::string& scenario, int columns = 80, int rows = 25,
                      const std::vector<std::string>& environment = {}) {
    termios mode = OriginalMode();
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&master_, &slave_, nullptr, &mode, &size) != 0) return;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    int report[2], status[2];
    if (pipe2(report, O_CLOEXEC) != 0 || pipe2(status, O_CLOEXEC) != 0) return;
    std::vector<std::string> env = {"TERM=xterm-256color", "LC_ALL=C.UTF-8"};
    for (const std::string& entry : environment) {
      const std::string name = entry.substr(0, entry.find('='));
      std::erase_if(env, [&](const std::string& e) { return e.substr(0, e.find('=')) == name; });
      env.push_back(entry);
    }
    for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
      if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
    }
    leader_ = fork();
    if (leader_ == 0) RunLeader(scenario, env, report[1], status[1]);
    close(report[1]);
    close(status[1]);
    report_ = report[0];
    status_ = status[0];
    fcntl(report_, F_SETFL, O_NONBLOCK);
    fcntl(status_, F_SETFL, O_NONBLOCK);
    if (auto line = AwaitLine(status_, statusBuffer_, "PID ", 5s))
      driver_ = std::atoi(line->c_str() + 4);
  }

  ~PtySession() {
    if (driver_ > 0 && !statusWord_) kill(driver_, SIGKILL);
    if (leader_ > 0) {
      kill(leader_, SIGKILL);
      waitpid(leader_, nullptr, 0);
    }
    for (int fd : {master_, slave_, report_, status_}) {
      if (fd >= 0) close(fd);
    }
  }

  bool Started() const { return driver_ > 0; }
  pid_t driver() const { return driver_; }

  // The terminal's mode as the program left it.
  termios Mode() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }

  void Type(std::string_view bytes) {
    ssize_t ignored = write(master_, bytes.data(), bytes.size());
    (void)ignored;
  }
  void Signal(int signal) const { kill(driver_, signal); }
  void Resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  // As when the terminal window closes.
  void HangUp() {
    close(master_);
    master_ = -1;
  }
  // Keys typed but not read by anyone yet.
  int WaitingInput() const {
    int n = -1;
    ioctl(slave_, FIONREAD, &n);
    return n;
  }

  // The next report line starting with `prefix`; lines before it are passed.
  std::optional<std::string> AwaitReport(std::string_view prefix, Clock::duration timeout = 10s) {
    return AwaitLine(report_, reportBuffer_, prefix, timeout);
  }

  // True once the driver has closed its report pipe (it has ended).
  bool AwaitReportClosed(Clock::duration timeout = 10s) {
    auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
      Pump(report_, 20);
      char buffer[256];
      ssize_t n = read(report_, buffer, sizeof buffer);
      if (n == 0) return true;
      if (n > 0) reportBuffer_.append(buffer, static_cast<std::size_t>(n));
    }
    return false;
  }

  // The driver's wait status once it has ended.
  std::optional<int> AwaitEnd(Clock::duration timeout = 10s) {
    if (!statusWord_) {
      if (auto line = AwaitLine(status_, statusBuffer_, "STATUS ", timeout)) {
        statusWord_ = std::atoi(line->c_str() + 7);
      }
    }
    DrainOutput();
    return statusWord_;
  }

  // While held, nothing the program writes is read: the terminal takes
  // nothing more once its buffer is full, as over a stalled link.
  void HoldOutput(bool hold) { held_ = hold; }
  // Bytes the program has written that are not read yet.
  int UnreadOutput() const {
    int n = 0;
    return ioctl(master_, FIONREAD, &n) == 0 ? n : 0;
  }

  // Everything the program wrote to the terminal so far.
  const std::string& Output() {
    DrainOutput();
    return output_;
  }

  // Waits until `ready` holds, draining the output meanwhile.
  template <typename Ready>
  bool AwaitCondition(Ready ready, Clock::duration timeout = 5s) {
    auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
      if (ready()) return true;
      Pump(-1, 10);
    }
    return ready();
  }

 private:
  [[noreturn]] void RunLeader(const std::string& scenario, const std::vector<std::string>& env,
                              int reportFd, int statusFd) {
    close(master_);
    setsid();
    ioctl(slave_, TIOCSCTTY, 0);
    pid_t child = fork();
    if (child == 0) {
      setpgid(0, 0);
      signal(SIGTTOU, SIG_IGN);
      tcsetpgrp(slave_, getpid());
      signal(SIGTTOU, SIG_DFL);
      dup2(slave_, 0);
      dup2(slave_, 1);
      dup2(slave_, 2);
      if (slave_ > 2) close(slave_);
      fcntl(reportFd, F_SETFD, 0);
      rlimit noCore{0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      std::string fd = std::to_string(reportFd);
      const char* argv[] = {PTY_DRIVER_PATH, fd.c_str(), scenario.c_str(), nullptr};
      std::vector<const char*> envp;
      for (const std::string& e : env) envp.push_back(e.c_str());
      envp.push_back(nullptr);
      execve(PTY_DRIVER_PATH, const_cast<char* const*>(argv),
             const_cast<char* const*>(envp.data()));
      _exit(127);
    }
    close(reportFd);
    setpgid(child, child);
    dprintf(statusFd, "PID %d\n", child);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    dprintf(statusFd, "STATUS %d\n", status);
    _exit(0);
  }

  void DrainOutput() {
    if (master_ < 0 || held_) return;
    char buffer[4096];
    for (;;) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      output_.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // Sleeps until `fd` or the terminal has something, at most `ms`.
  void Pump(int fd, int ms) {
    pollfd fds[2];
    nfds_t count = 0;
    if (fd >= 0) fds[count++] = {fd, POLLIN, 0};
    if (master_ >= 0 && !held_) fds[count++] = {master_, POLLIN, 0};
    poll(fds, count, ms);
    DrainOutput();
  }

  std::optional<std::string> AwaitLine(int fd, std::string& buffer, std::string_view prefix,
                                       Clock::duration timeout) {
    auto end = Clock::now() + timeout;
    for (;;) {
      for (std::size_t eol; (eol = buffer.find('\n')) != std::string::npos;) {
        std::string line = buffer.substr(0, eol);
        buffer.erase(0, eol + 1);
        if (line.compare(0, prefix.size(), prefix) == 0) return line;
      }
      if (Clock::now() >= end) return std::nullopt;
      Pump(fd, 20);
      char chunk[256];
      ssize_t n = read(fd, chunk, sizeof chunk);
      if (n > 0) buffer.append(chunk, static_cast<std::size_t>(n));
      if (n == 0 && buffer.find('\n') == std::string::npos) return std::nullopt;
    }
  }

  int master_ = -1, slave_ = -1, report_ = -1, status_ = -1;
  pid_t leader_ = -1, driver_ = -1;
  std::string output_, reportBuffer_, statusBuffer_;
  std::optional<int> statusWord_;
  bool held_ = false;
};

}  // namespace terminal::testing
