#pragma once

// The terminal's keyboard bytes in, the PC's key codes out: plain keys as
// one byte (CP437 characters, 8 Backspace, 9 Tab, 13 Enter, 27 Esc, control
// keys as themselves), extended keys as 0 then the scan code. Pure: bytes
// and the time they arrived in, keys out, and a deadline for the one
// decision that needs time (a lone ESC is the Esc key only once nothing
// follows it).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/machine.h"
#include "terminal/terminal_answer.h"

namespace terminal {

class KeyDecoder {
 public:
  // How long an incomplete sequence (above all a lone ESC) waits for its
  // next byte. Terminals send a sequence in one piece; Esc must still feel
  // immediate.
  static constexpr screen::Nanos kEscapeDelay = 25'000'000;
  // A paste whose bytes stop coming for this long is over, end marker or
  // not. Should a slow link pause inside a real paste, the rest of it comes
  // in as typed keys, which is how it reads without paste brackets anyway.
  static constexpr screen::Nanos kPasteSilence = 50'000'000;

  // Decodes `bytes`, read at `now`, and appends the keys they complete to
  // `keys`. An incomplete sequence at the end is kept for the next call.
  void Feed(std::string_view bytes, screen::Nanos now, std::string& keys);

  // Settles a kept sequence once `now` has reached Deadline(): a lone ESC
  // becomes Esc, a truncated sequence is dropped.
  void Expire(screen::Nanos now, std::string& keys);

  // When Expire has something to settle; nothing when no bytes are kept.
  std::optional<screen::Nanos> Deadline() const;

  // While a cursor position query is out, CSI row ; column R is its answer;
  // otherwise it is the key it looks like (CSI 1 ; 2 R is Shift-F3).
  void ExpectCursorReport(bool expected);

  // The terminal's answers decoded since the last call, oldest first.
  std::vector<TerminalAnswer> TakeAnswers();

 private:
  // Each Decode* returns the number of bytes it used up, or 0 when `rest`
  // is an incomplete prefix and `final` is false. With `final` set no more
  // bytes will come, so everything is settled.
  void Drain(bool final, std::string& keys);
  std::size_t Decode(std::string_view rest, bool final, std::string& keys);
  std::size_t DecodeEscape(std::string_view rest, bool final, std::string& keys);
  std::size_t DecodeCsi(std::string_view rest, bool final, bool alt, std::string& keys);
  std::size_t DecodeSs3(std::string_view rest, bool final, bool alt, std::string& keys);
  std::size_t DecodeCharacter(std::string_view rest, bool final, std::string& keys);
  std::size_t DecodeOsc(std::string_view rest, bool final);
  std::size_t DecodePasted(std::string_view rest, bool final, std::string& keys);
  void CsiKey(std::string_view parameters, char finalByte, bool alt, std::string& keys);
  bool CsiAnswer(std::string_view parameters, char finalByte);
  void OscAnswer(std::string_view text);

  std::string pending_;
  screen::Nanos lastByteAt_ = 0;
  bool pasting_ = false;
  bool pasteAfterCr_ = false;
  // An overlong sequence: its remaining bytes up to the final one are eaten.
  bool discarding_ = false;
  // An overlong string: its remaining bytes up to its terminator are eaten.
  bool discardingString_ = false;
  bool expectCursorReport_ = false;
  std::vector<TerminalAnswer> answers_;
};

}  // namespace terminal
