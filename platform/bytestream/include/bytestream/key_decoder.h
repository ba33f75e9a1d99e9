#pragma once

// The terminal's keyboard bytes in, the PC's key codes out: plain keys as
// one byte (CP437 characters, 8 Backspace, 9 Tab, 13 Enter, 27 Esc, control
// keys as themselves), extended keys as 0 then the scan code; and apart from
// them, the terminal's answers to the console's queries. Pure: bytes and
// the time they arrived in, keys and answers out, and a deadline for the
// one decision that needs time (a lone ESC is the Esc key only once
// nothing follows it). Two stages: the tokeniser cuts the bytes into
// tokens, the mapping gives each token its keys.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bytestream/key_mapping.h"
#include "bytestream/key_tokeniser.h"
#include "bytestream/terminal_answer.h"
#include "screen/machine.h"

namespace bytestream {

class KeyDecoder : private KeyTokenSink {
 public:
  static constexpr screen::Nanos kEscapeDelay = KeyTokeniser::kEscapeDelay;
  static constexpr screen::Nanos kPasteSilence = KeyTokeniser::kPasteSilence;
  static constexpr screen::Nanos kSequenceDelay = KeyTokeniser::kSequenceDelay;
  static constexpr screen::Nanos kTailWindow = KeyTokeniser::kTailWindow;

  // Decodes `bytes`, read at `now`, and appends the keys they complete to
  // `keys`. An incomplete sequence at the end is kept for the next call.
  void Feed(std::string_view bytes, screen::Nanos now, std::string& keys);

  // Settles a kept sequence once `now` has reached Deadline(): a lone ESC
  // becomes Esc, a truncated sequence is dropped and its tail swallowed.
  void Expire(screen::Nanos now, std::string& keys);

  // When Expire has something to settle; nothing when no bytes are kept.
  std::optional<screen::Nanos> Deadline() const;

  // While a cursor position query is out, CSI row ; column R is its answer;
  // otherwise it is the key it looks like (CSI 1 ; 2 R is Shift-F3).
  void ExpectCursorReport(bool expected);
  // While a query answered with a string is out (the palette probe); see
  // KeyTokeniser::ExpectStringReply.
  void ExpectStringReply(bool expected) { tokeniser_.ExpectStringReply(expected); }
  // KeyTokeniser::TakeCp437Bytes.
  void TakeCp437Bytes(bool cp437) { tokeniser_.TakeCp437Bytes(cp437); }

  // The terminal's answers decoded since the last call, oldest first.
  std::vector<TerminalAnswer> TakeAnswers();

 private:
  // Each token is an answer or keys.
  void Take(const KeyToken& token) override;

  KeyTokeniser tokeniser_;
  KeyMapping mapping_;
  // Where the keys of the call under way go.
  std::string* keys_ = nullptr;
  bool expectCursorReport_ = false;
  std::vector<TerminalAnswer> answers_;
};

}  // namespace bytestream
