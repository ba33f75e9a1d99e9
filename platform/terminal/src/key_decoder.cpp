/*
 * Cuts the terminal's bytes into tokens, then delivers each token either as an answer, queued
 * until TakeAnswers, or as keys appended for the caller.
 */
#include "terminal/key_decoder.h"

#include <utility>

namespace terminal {

void KeyDecoder::Feed(std::string_view bytes, screen::Nanos now, std::string& keys) {
  tokeniser_.Feed(bytes, now, tokens_);
  Deliver(keys);
}

void KeyDecoder::Expire(screen::Nanos now, std::string& keys) {
  tokeniser_.Expire(now, tokens_);
  Deliver(keys);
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

void KeyDecoder::Deliver(std::string& keys) {
  for (const KeyToken& token : tokens_) {
    // The flag is read at delivery, so ExpectCursorReport must come before the Feed or Expire that
    // completes the report.
    if (!TakeAnswer(token, expectCursorReport_, answers_)) mapping_.Map(token, keys);
  }
  tokens_.clear();
}

}  // namespace terminal
