#pragma once

// A board's caller on the far end of a socket to the real program: the
// program started as a door or a telnet port on the other end, its output
// decoded as a board client does (telnet answered like a BBS client, the
// bytes taken as CP437) and drawn by libvterm, a real terminal emulator.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/vterm_screen.h"

namespace boardtest {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct CallerOptions {
  std::vector<std::string> arguments = {};  // after the program's name
  // The program's connection: standard input and output, or, with
  // `socketHandle`, the descriptor of that number (stdin and stdout then
  // /dev/null).
  int socketHandle = -1;
  // The caller answers telnet: WILL for what it is asked, its size and type.
  bool telnetClient = false;
  std::string terminalType = "ANSI";
  // The client decodes UTF-8 (its terminal type says so), not CP437.
  bool utf8Client = false;
  int columns = 80;
  int rows = 25;
  std::filesystem::path stderrFile = {};  // empty: /dev/null
  // Calls a listener on this port of 127.0.0.1 instead of starting the
  // program (which the listener starts).
  int tcpPort = 0;
  // The send buffer of the program's end of the connection, in bytes; 0
  // leaves the system's.
  int linkBuffer = 0;
  // Standard input and output are two pipes, as a board hands a local
  // door, not one socket.
  bool pipes = false;
};

class BoardCaller {
 public:
  explicit BoardCaller(const CallerOptions& options);
  ~BoardCaller();  // kills the program if it still runs
  BoardCaller(const BoardCaller&) = delete;
  BoardCaller& operator=(const BoardCaller&) = delete;

  bool Started() const { return pid_ > 0 || (options_.tcpPort > 0 && fd_ >= 0); }
  // Waits until the far end closes the connection (everything read).
  bool AwaitClosed(Clock::duration timeout = 15s);
  // Sends the bytes as they are (telnet escaping is the caller's own).
  void Send(std::string_view bytes);
  // Sends the program a signal.
  void Signal(int signal) const;
  // Drops the connection, as a lost carrier does.
  void HangUp();
  // Waits until the CP437 text `text` shows from (column, row) on.
  bool AwaitText(int column, int row, std::string_view text, Clock::duration timeout = 10s);
  // Reads and draws for `duration`.
  void Follow(Clock::duration duration);
  // The CP437 bytes `length` cells from (column, row) show.
  std::string Text(int column, int row, int length) const;
  // The program's wait status once it has ended (everything it sent read).
  std::optional<int> AwaitEnd(Clock::duration timeout = 15s);
  // The program's wait status once it has ended, reading nothing it sends
  // meanwhile (a caller that stopped reading).
  std::optional<int> AwaitEndUnread(Clock::duration timeout);
  // How many bytes the program sent that the caller has not read.
  int Unread() const;
  // Everything the program sent, telnet commands included.
  const std::string& received() const { return received_; }
  // The data bytes alone: what the terminal was fed.
  const std::string& shown() const { return shown_; }
  // The telnet commands the program sent (each IAC sequence whole).
  const std::vector<std::string>& commands() const { return commands_; }
  const support::VtermScreen& screen() const { return vt_; }

 private:
  // Reads what is there within `ms`; false once the connection closed.
  bool Pump(int ms);
  void TakeTelnet(std::string_view bytes);
  // Writes to the program's input, without blocking.
  ssize_t Put(const char* data, std::size_t length);

  CallerOptions options_;
  support::VtermScreen vt_;
  int fd_ = -1;       // read from the program, and written to it unless...
  int inputFd_ = -1;  // ...its input is a pipe of its own
  pid_t pid_ = -1;
  bool closed_ = false;
  std::optional<int> status_;
  std::string received_;
  std::string shown_;
  std::vector<std::string> commands_;
  std::string command_;  // an IAC sequence under way
};

// The CP437 text of a UTF-8 string whose characters all are in CP437.
std::string Cp437(std::string_view utf8);

// What a board client makes of the bytes it is sent: each byte from 80h on
// its CP437 glyph (here in UTF-8, for the emulator), the rest as they are.
std::string Cp437Stream(std::string_view bytes);

// The session folders a run made under `dir`.
std::vector<std::filesystem::path> SessionFolders(const std::filesystem::path& dir);

// The file's bytes; empty when it cannot be read.
std::string ReadWhole(const std::filesystem::path& path);

// From the first artist form being edited: Esc back to the menu (the form
// marked), Esc to save, a key at the saving screen to end.
::testing::AssertionResult LeavesTheFirstFormAndSaves(BoardCaller& caller);

// Whether the program exited with `code`.
::testing::AssertionResult ExitedWith(const std::optional<int>& status, int code);

// A DOOR.SYS of 52 lines: COM0: (local), node, minutes left, graphics, alias.
std::string DoorSys(const std::string& node);

}  // namespace boardtest
