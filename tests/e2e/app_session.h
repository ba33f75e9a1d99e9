#pragma once

// One run of the real program on a fresh pseudo-terminal of 80x25, whose
// output a real terminal emulator (libvterm) draws, so a test reads what a
// user would see.

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Keys as a terminal sends them.
inline constexpr std::string_view kUpKey = "\x1b[A";
inline constexpr std::string_view kDownKey = "\x1b[B";
inline constexpr std::string_view kPgUpKey = "\x1b[5~";
inline constexpr std::string_view kPgDnKey = "\x1b[6~";
inline constexpr std::string_view kInsKey = "\x1b[2~";
inline constexpr std::string_view kEnterKey = "\r";
inline constexpr std::string_view kEscKey = "\x1b";

struct RunOptions {
  std::filesystem::path workDir;     // the program's current directory
  std::filesystem::path stderrFile;  // where its stderr goes; empty: the terminal
  // Run as "nobody" when the tests run as root, for whom no file is read-only.
  bool unprivileged = false;
};

class AppSession {
 public:
  explicit AppSession(const RunOptions& options);
  // Kills the program if it is still running.
  ~AppSession();
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  bool Started() const { return pid_ > 0; }

  void Type(std::string_view bytes);
  // As when the terminal window closes: the program's terminal hangs up.
  void HangUp();
  void Signal(int signal) const;

  // Waits until `utf8` shows from (column, row) on, 1-based, drawing the
  // terminal meanwhile.
  bool AwaitText(int column, int row, std::string_view utf8, Clock::duration timeout = 10s);
  // What the terminal shows in `length` cells from (column, row), as UTF-8.
  std::string Text(int column, int row, int length) const;
  // The program's wait status once it has ended.
  std::optional<int> AwaitEnd(Clock::duration timeout = 15s);

  int cursorColumn() const;  // 1-based
  int cursorRow() const;
  bool cursorVisible() const { return cursorVisible_; }

  // The terminal's mode before the program started, and now.
  const termios& modeBefore() const { return modeBefore_; }
  termios modeNow() const;

 private:
  void Pump(int ms);
  static int OnTermProp(VTermProp prop, VTermValue* value, void* self);
  static void OnTerminalReply(const char* bytes, size_t length, void* self);

  int master_ = -1;
  int slave_ = -1;  // kept open, so nothing the program writes is lost
  pid_t pid_ = -1;
  std::optional<int> status_;
  termios modeBefore_{};
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  bool cursorVisible_ = true;
};

// True when the mode a program left behind is the one it found.
bool SameMode(const termios& a, const termios& b);

}  // namespace e2e
