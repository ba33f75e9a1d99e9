#pragma once

// A program run on a pseudo-terminal of its own, watched from the master
// side: the one way every test, fuzz check and benchmark starts a program
// on a terminal. The slave side stays open here too, so nothing the program
// writes is lost and its terminal mode can be read after it has ended.

#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct PtyChildOptions {
  // argv[0] is the program's path.
  std::vector<std::string> argv = {};
  std::filesystem::path workDir = {};     // empty: this process's own
  std::filesystem::path stderrFile = {};  // where its stderr goes; empty: the terminal
  int columns = 80;
  int rows = 25;
  // The terminal's mode before the program starts; none: the system's default.
  std::optional<termios> mode = {};
  // Run as "nobody" when the tests run as root, for whom no file is
  // read-only. The program is then run from a copy any user can reach.
  bool unprivileged = false;
  // More of the environment, as NAME=value, on top of TERM=xterm-256color,
  // LC_ALL=C.UTF-8 and PATH=/usr/bin:/bin; the sanitizers' options are
  // passed on as they are.
  std::vector<std::string> environment = {};
  // Run as the foreground job of a session whose leader stands in for the
  // shell, so that job control (stop, continue) works as it does for a real
  // program. The program's wait status then comes from that leader.
  bool asForegroundJob = false;
  // Descriptors the program inherits (say, a pipe it reports on).
  std::vector<int> inherit = {};
  // Runs in the child last before the program starts (limits, signal masks).
  std::function<void()> beforeExec = {};
};

class PtyChild {
 public:
  explicit PtyChild(const PtyChildOptions& options);
  // Kills the program if it still runs.
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }

  // Called with every piece of output as it is read.
  void OnOutput(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }

  // Writes what it can of `bytes` at once; returns how much.
  std::size_t Type(std::string_view bytes);
  // Types all of `bytes`, reading output meanwhile unless `readOutput` is
  // off (a terminal that has stopped drawing); false when the program ended
  // or `timeout` passed first.
  bool TypeAll(std::string_view bytes, Clock::duration timeout = 10s, bool readOutput = true);
  // As a terminal window's new size (the program gets SIGWINCH).
  void Resize(int columns, int rows);
  // As when the terminal window closes: the program's terminal hangs up.
  void HangUp();
  bool HungUp() const { return master_ < 0; }
  void Signal(int signal) const;

  // Sleeps until output comes, the program ends, `alsoWakeOn` (a descriptor
  // of the caller's) is readable, or `timeout` passes; reads what came. True
  // when output came.
  bool Pump(std::chrono::nanoseconds timeout, int alsoWakeOn = -1);
  // Everything the program wrote to the terminal so far.
  const std::string& output() const { return output_; }
  // While held, nothing the program writes is read: the terminal takes
  // nothing more once its buffer is full, as over a stalled link.
  void HoldOutput(bool hold) { held_ = hold; }
  // At most this many bytes may be read now (a slow link); none: any.
  void LimitReads(std::function<std::size_t()> allowance) { allowance_ = std::move(allowance); }
  // Bytes the program has written that are not read yet.
  std::size_t UnreadOutput() const;

  // Bytes typed that nobody has read yet.
  int WaitingInput() const;
  // The terminal's mode now, as the program left it, and as it found it.
  termios Mode() const;
  const termios& modeAtStart() const { return modeAtStart_; }

  // The program's wait status once it has ended, without waiting.
  std::optional<int> Ended();
  // Waits for the end, reading output meanwhile.
  std::optional<int> AwaitEnd(Clock::duration timeout = 15s);
  // What the program used; only once it has ended, and not for a
  // foreground job (its leader reaps it).
  const std::optional<rusage>& usage() const { return usage_; }

 private:
  bool Drain();
  void Reap(bool block);
  void ReadLeaderLines();

  int master_ = -1;
  int slave_ = -1;
  int pidfd_ = -1;     // wakes the pump when the program ends
  int leaderFd_ = -1;  // the foreground job's leader reports on it
  pid_t pid_ = -1;
  pid_t leader_ = -1;
  termios modeAtStart_{};
  std::string leaderLines_;
  std::string output_;
  std::function<void(std::string_view)> sink_;
  std::function<std::size_t()> allowance_;
  bool held_ = false;
  std::optional<int> status_;
  std::optional<rusage> usage_;
};

// True when the mode a program left behind is the one it found.
bool SameMode(const termios& a, const termios& b);

}  // namespace support
