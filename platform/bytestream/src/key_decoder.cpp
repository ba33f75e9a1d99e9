/*
 * Turns terminal bytes into key codes: the tokeniser hands tokens to Take, which sorts them into
 * answers and keys.
 */
#include "bytestream/key_decoder.h"

#include <utility>

namespace bytestream {

void KeyDecoder::Feed(std::string_view bytes, screen::Nanos now, std::string& keys) {
  // Take appends through this pointer, which is set only during the call.
  keys_ = &keys;
  tokeniser_.Feed(bytes, now, *this);
  keys_ = nullptr;
}

void KeyDecoder::Expire(screen::Nanos now, std::string& keys) {
  keys_ = &keys;
  tokeniser_.Expire(now, *this);
  keys_ = nullptr;
}

std::optional<screen::Nanos> KeyDecoder::Deadline() const {
  return tokeniser_.Deadline();
}

void KeyDecoder::ExpectCursorReport(bool expected) {
  expectCursorReport_ = expected;
}

std::vector<TerminalAnswer> KeyDecoder::TakeAnswers() {
  return std::exchange(answers_, {});
}

void KeyDecoder::Take(const KeyToken& token) {
  // Only sequences and strings can be answers.
  bool sequence = token.kind == KeyToken::Kind::Csi || token.kind == KeyToken::Kind::String;
  // CSI 1 ; 5 R can be a cursor report or Ctrl-F3, hence the flag.
  if (!sequence || !TakeAnswer(token, expectCursorReport_, answers_)) mapping_.Map(token, *keys_);
}

}  // namespace bytestream
