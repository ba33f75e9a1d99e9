#pragma once

// One run of the real program on a fresh pseudo-terminal (80x25 unless
// told otherwise), whose output a real terminal emulator (libvterm) draws,
// so a test reads what a user would see.

#include <gtest/gtest.h>
#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_child.h"
#include "support/vterm_screen.h"

namespace support {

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
  // More of the program's environment, as NAME=value, each in place of the
  // harness's own NAME (TERM, LC_ALL); a bare NAME removes it.
  std::vector<std::string> environment = {};
  // Runs in the child last before the program starts (limits, signal masks).
  std::function<void()> beforeExec = {};
  std::vector<std::string> arguments = {};  // after the program's name
  // Another program to run in the terminal instead, such as an ssh client.
  std::filesystem::path program = {};
  // The terminal's size at the start.
  int columns = 80;
  int rows = 25;
  // The terminal decodes UTF-8 (else it takes each byte as a character), and
  // answers the program's queries.
  bool terminalUtf8 = true;
  bool terminalAnswers = true;
};

class AppSession {
 public:
  explicit AppSession(const RunOptions& options);
  // Kills the program if it is still running.
  ~AppSession();
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  bool Started() const { return child_.Started(); }
  pid_t pid() const { return child_.pid(); }

  void Type(std::string_view bytes);
  // Types all of `bytes`, drawing the terminal meanwhile; false when the
  // program ended or `timeout` passed first.
  bool TypeAll(std::string_view bytes, Clock::duration timeout = 10s);
  // Types all of `bytes` while reading nothing the program writes (a
  // terminal that has stopped drawing); false when the program ended or
  // `timeout` passed first.
  bool TypeUndrawn(std::string_view bytes, Clock::duration timeout);
  // Types `piece` (at most 4095 bytes) in one write once the program has
  // read everything typed before, so that it reads the piece in one go.
  bool TypeOnceRead(std::string_view piece, Clock::duration timeout = 10s);
  // The terminal window takes a new size (the program gets SIGWINCH).
  void Resize(int columns, int rows);
  // As when the terminal window closes: the program's terminal hangs up.
  void HangUp();
  // The same, without first reading what the program has written.
  void HangUpUnread();
  // Bytes the program has written that the terminal has not read yet.
  std::size_t UnreadOutput() const;
  void Signal(int signal) const;

  // Waits until `utf8` shows from (column, row) on, 1-based, drawing the
  // terminal meanwhile.
  bool AwaitText(int column, int row, std::string_view utf8, Clock::duration timeout = 10s);
  // Waits until `ready` holds, drawing the terminal meanwhile.
  bool AwaitCondition(const std::function<bool()>& ready, Clock::duration timeout = 10s);
  // Draws the terminal for `duration`.
  void Follow(Clock::duration duration);
  // What the terminal shows in `length` cells from (column, row), as UTF-8.
  std::string Text(int column, int row, int length) const;
  // One cell as the terminal shows it, colours included.
  VTermScreenCell Cell(int column, int row) const;
  // Bytes for the terminal from someone else, such as the shell after the
  // program has ended.
  void FeedTerminal(std::string_view bytes);
  // How many bytes the terminal has been sent so far.
  std::size_t BytesShown() const { return child_.output().size(); }
  std::size_t bytesShown() const { return BytesShown(); }
  // The program's wait status once it has ended.
  std::optional<int> AwaitEnd(Clock::duration timeout = 15s);

  int cursorColumn() const { return vt_.cursorColumn(); }  // 1-based
  int cursorRow() const { return vt_.cursorRow(); }
  bool cursorVisible() const { return vt_.cursorVisible(); }

  // The terminal's mode before the program started, and now.
  const termios& modeBefore() const { return child_.modeAtStart(); }
  termios modeNow() const { return child_.Mode(); }

 private:
  void Pump(int ms);

  VtermScreen vt_;
  PtyChild child_;
  // The start of a UTF-8 sequence a read cut off, held back for the next:
  // libvterm shows a sequence split over two writes as U+FFFD.
  std::string carry_;
};

// A wait status of a program that exited with `code`; else what became of it.
::testing::AssertionResult ExitedWith(const std::optional<int>& status, int code);
// Waits for `text` at `column` of `row`; on a timeout says what the row
// showed instead.
::testing::AssertionResult Shows(AppSession& app, int column, int row, std::string_view text);
// From the menu's first entry: down twice and Enter; succeeds once the rip
// form stands.
::testing::AssertionResult OpensTheRipForm(AppSession& app);
// From the filled-in rip form: Esc, and once the menu shows it marked, Esc
// again; succeeds once the saving screen has listed it and waits for a key.
::testing::AssertionResult SavesTheRipForm(AppSession& app);

}  // namespace support
