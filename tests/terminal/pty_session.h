#pragma once

// Runs the pty driver program on a new pseudo-terminal as the foreground job
// of its own session (so that job control works as it does for a real
// program), and reads the lines the driver reports on a pipe of its own.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_child.h"

namespace terminal::testing {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using support::SameMode;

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

// The write end of the driver's report pipe, as its first argument.
class ReportPipe {
 public:
  ReportPipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    read_ = fds[0];
    write_ = fds[1];
    fcntl(read_, F_SETFL, O_NONBLOCK);
  }
  ~ReportPipe() {
    for (int fd : {read_, write_}) {
      if (fd >= 0) close(fd);
    }
  }
  ReportPipe(const ReportPipe&) = delete;
  ReportPipe& operator=(const ReportPipe&) = delete;
  int readEnd() const { return read_; }
  int writeEnd() const { return write_; }
  // Once the driver holds it, only the driver may keep it open.
  void CloseWriteEnd() {
    if (write_ >= 0) close(write_);
    write_ = -1;
  }

 private:
  int read_ = -1, write_ = -1;
};

class PtySession {
 public:
  // `environment` adds to the driver's (NAME=value), in place of the same
  // NAME of the session's own.
  explicit PtySession(const std::string& scenario, int columns = 80, int rows = 25,
                      const std::vector<std::string>& environment = {})
      : child_(Options(pipe_, scenario, columns, rows, environment)) {
    pipe_.CloseWriteEnd();
  }

  bool Started() const { return child_.Started(); }
  pid_t driver() const { return child_.pid(); }

  // The terminal's mode as the program left it.
  termios Mode() const { return child_.Mode(); }

  void Type(std::string_view bytes) { child_.Type(bytes); }
  void Signal(int signal) const { child_.Signal(signal); }
  void Resize(int columns, int rows) { child_.Resize(columns, rows); }
  // As when the terminal window closes.
  void HangUp() { child_.HangUp(); }
  // Keys typed but not read by anyone yet.
  int WaitingInput() const { return child_.WaitingInput(); }

  // The next report line starting with `prefix`; lines before it are passed.
  std::optional<std::string> AwaitReport(std::string_view prefix, Clock::duration timeout = 10s) {
    const auto end = Clock::now() + timeout;
    for (;;) {
      for (std::size_t eol; (eol = reports_.find('\n')) != std::string::npos;) {
        std::string line = reports_.substr(0, eol);
        reports_.erase(0, eol + 1);
        if (line.compare(0, prefix.size(), prefix) == 0) return line;
      }
      if (Clock::now() >= end) return std::nullopt;
      if (ReadReports() == 0 && reports_.find('\n') == std::string::npos) return std::nullopt;
    }
  }

  // True once the driver has closed its report pipe (it has ended).
  bool AwaitReportClosed(Clock::duration timeout = 10s) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
      if (ReadReports() == 0) return true;
    }
    return false;
  }

  // The driver's wait status once it has ended.
  std::optional<int> AwaitEnd(Clock::duration timeout = 10s) { return child_.AwaitEnd(timeout); }

  // While held, nothing the program writes is read: the terminal takes
  // nothing more once its buffer is full, as over a stalled link.
  void HoldOutput(bool hold) { child_.HoldOutput(hold); }
  // Bytes the program has written that are not read yet.
  int UnreadOutput() const { return static_cast<int>(child_.UnreadOutput()); }

  // Everything the program wrote to the terminal so far.
  const std::string& Output() {
    child_.Pump(0ns);
    return child_.output();
  }

  // Waits until `ready` holds, reading the output meanwhile.
  template <typename Ready>
  bool AwaitCondition(Ready ready, Clock::duration timeout = 5s) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
      if (ready()) return true;
      child_.Pump(10ms);
    }
    return ready();
  }

 private:
  static support::PtyChildOptions Options(const ReportPipe& pipe, const std::string& scenario,
                                          int columns, int rows,
                                          const std::vector<std::string>& environment) {
    return {.argv = {PTY_DRIVER_PATH, std::to_string(pipe.writeEnd()), scenario},
            .columns = columns,
            .rows = rows,
            .mode = OriginalMode(),
            .environment = environment,
            .asForegroundJob = true,
            .inherit = {pipe.writeEnd()},
            .beforeExec = [] {
              rlimit noCore{0, 0};
              setrlimit(RLIMIT_CORE, &noCore);
            }};
  }

  // Waits up to 20 ms for report bytes, reading output meanwhile; the
  // number read, 0 once the pipe is closed, -1 when none came.
  ssize_t ReadReports() {
    child_.Pump(20ms, pipe_.readEnd());
    char chunk[256];
    ssize_t n = read(pipe_.readEnd(), chunk, sizeof chunk);
    if (n > 0) reports_.append(chunk, static_cast<std::size_t>(n));
    return n;
  }

  ReportPipe pipe_;
  support::PtyChild child_;
  std::string reports_;
};

// The bytes every end writes last (TERM=xterm-256color: no synchronized
// update, DECSCUSR and OSC 12 known): margins reset with the cursor kept,
// colours, cursor shape, cursor colour, autowrap, bracketed paste off,
// cursor shown.
inline const std::string kGiveBack =
    "\x1b"
    "7\x1b[r\x1b"
    "8\x1b[0m\x1b[0 q\x1b]112\x1b\\\x1b[?7h\x1b[?2004l\x1b[?25h";

// The driver is stopped (job control's T state).
inline bool Stopped(const PtySession& s) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(s.driver()) + "/stat").c_str(), "r");
  if (f == nullptr) return false;
  char state = '?';
  int ignored = std::fscanf(f, "%*d (%*[^)]) %c", &state);
  (void)ignored;
  std::fclose(f);
  return state == 'T';
}

inline bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace terminal::testing
