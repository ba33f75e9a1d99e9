#pragma once

// The console's backend for a board's caller: the frames in the escape
// subset every board client renders, the keys decoded from the bytes the
// caller sends, over one connection (a socket, or standard input and
// output), with the telnet layer between where the caller speaks telnet.
// Nothing is asked of the caller's terminal. A closed connection, the end
// of the caller's time, a caller silent for too long and one that takes
// nothing of what is sent for too long are hang-ups. Frames never wait for
// the caller (stream/stream_backend.h).

#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "board/telnet.h"
#include "bytestream/terminal_caps.h"
#include "host/signal_policy.h"
#include "screen/console_backend.h"
#include "stream/stream_backend.h"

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
class BoardBackend final : public stream::StreamBackend {
 public:
  // `telnet` carries the negotiation so far; `early` is what the caller
  // typed while it went on.
  BoardBackend(const BoardSetup& setup, Telnet telnet, std::string_view early);
  ~BoardBackend() override;

  screen::BackendEvents Poll() override;

 private:
  void ApplySize(WindowSize size);
  bool TimeUp() const;
  // A caller that has taken nothing for kStallLimit is as gone as one
  // whose carrier dropped.
  void CheckStall();
  void GiveBack();
  // After the last form was written: a session that left none leaves no
  // folder either.
  void RemoveEmptyFolder() const;
  // The folder, the caller's terminal, the farewell on a normal end, then
  // the connection closed for writing.
  void PutBack(const host::ProcessEnd& end) override;

  // The caller's bytes through the telnet layer where it speaks telnet.
  void TakeInput(std::string_view bytes) override;
  int WakeFd() const override { return policy_.WakeFd(); }
  void OnGone() override;
  // The end of the caller's time, its silence and a stalled link wake the
  // core, which then hangs up.
  screen::Nanos WakeDeadline(screen::Nanos deadline) const override;
  bool SessionOver() override;
  // IAC doubled where the caller speaks telnet.
  void Encode(std::string_view bytes, std::string& queue) const override;
  // Never blocking on a socket: the board may share its description, so
  // its flags stay as they are.
  ssize_t WriteSome(const char* data, std::size_t length) override;

  BoardSetup setup_;
  Telnet telnet_;
  host::SignalPolicy policy_;
  screen::Nanos lastInput_ = 0;
  bool resized_ = false;  // since the last Poll
};

// Sends the session's telnet requests and waits (at most `wait`) for the
// caller to tell its size and terminal type; the caller's answers and
// anything it typed meanwhile are in `out`.
void OpenTelnet(int inFd, int outFd, Telnet& telnet, screen::Nanos wait, TelnetOutput& out);

// The character set a terminal type names: UTF-8 for the terminal
// emulators of a desktop, CP437 for a board client or no name at all.
bool TerminalTypeSpeaksUtf8(std::string_view name);

}  // namespace board
