#pragma once

// The console's backend for a board's caller: the frames in the escape
// subset every board client renders, the keys decoded from the bytes the
// caller sends, over one connection (a socket, or standard input and
// output), with the telnet layer between where the caller speaks telnet.
// Nothing is asked of the caller's terminal. A closed connection, the end
// of the caller's time and a caller silent for too long are hang-ups.

#include <termios.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "board/telnet.h"
#include "bytestream/key_backlog.h"
#include "bytestream/key_decoder.h"
#include "bytestream/presenter.h"
#include "host/process_backend.h"
#include "host/signal_policy.h"
#include "screen/console_backend.h"

namespace board {

inline constexpr screen::Nanos kNoLimit = std::numeric_limits<screen::Nanos>::max();

struct BoardSetup {
  int inFd = 0;
  int outFd = 1;
  bytestream::TerminalCaps caps{};
  // The caller's bytes carry telnet commands, and ours are escaped.
  bool telnet = false;
  WindowSize size{80, 25};
  // From the start of the session; kNoLimit for none.
  screen::Nanos timeLimit = kNoLimit;
  // Since the caller last sent anything.
  screen::Nanos idleLimit = kNoLimit;
  // Said to the caller when the program ends by itself.
  std::string farewell;
  // The session's own folder, removed at the end if no form went there.
  std::string sessionFolder;
};

// Only one may exist at a time (it owns the process's signal handlers).
class BoardBackend final : public host::ProcessBackend {
 public:
  // `telnet` carries the negotiation so far; `early` is what the caller
  // typed while it went on.
  BoardBackend(const BoardSetup& setup, Telnet telnet, std::string_view early);
  ~BoardBackend() override;

  void Await(screen::Nanos deadline, bool wakeOnInput) override;
  bool Read(screen::KeyQueue& keys) override;
  bool Show(const screen::Snapshot& snapshot) override;
  screen::BackendEvents Poll() override;

 private:
  // Reads the connection once, without blocking; false when nothing more
  // is there now.
  bool ReadConnection();
  void TakeData(std::string_view data);
  void ApplySize(WindowSize size);
  // Whole, escaped where the caller speaks telnet.
  void Send(std::string_view bytes);
  void SendRaw(std::string_view bytes);
  bool TimeUp() const;
  void GiveBack();
  // After the last form was written: a session that left none leaves no
  // folder either.
  void RemoveEmptyFolder() const;
  // The folder, the caller's terminal, the farewell on a normal end, then
  // the connection closed for writing.
  void PutBack(const host::ProcessEnd& end) override;

  BoardSetup setup_;
  Telnet telnet_;
  bytestream::Presenter presenter_;
  bytestream::KeyDecoder decoder_;
  host::SignalPolicy policy_;
  screen::Nanos lastInput_ = 0;
  bool gone_ = false;
  bool tooSmall_ = false;
  bool resized_ = false;            // since the last Poll
  bytestream::KeyBacklog backlog_;  // decoded keys not yet in the type-ahead buffer
  std::array<char, 4096> readBuffer_{};
};

// Sends the session's telnet requests and waits (at most `wait`) for the
// caller to tell its size and terminal type; the caller's answers and
// anything it typed meanwhile are in `out`.
void OpenTelnet(int inFd, int outFd, Telnet& telnet, screen::Nanos wait, TelnetOutput& out);

// The character set a terminal type names: UTF-8 for the terminal
// emulators of a desktop, CP437 for a board client or no name at all.
bool TerminalTypeSpeaksUtf8(std::string_view name);

}  // namespace board
