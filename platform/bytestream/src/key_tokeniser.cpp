#include "bytestream/key_tokeniser.h"

#include <string_view>

#include "codepage/cp437_glyphs.h"

namespace bytestream {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kBel = 0x07;
constexpr std::string_view kPasteEnd = "\x1b[201~";

bool IsParameterByte(std::uint8_t b) {
  return b >= 0x20 && b <= 0x3F;
}

bool IsFinalByte(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}

bool IsPrintable(std::uint8_t b) {
  return b >= 0x20 && b < 0x7F;
}

bool IsIntermediateByte(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2F;
}

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The control keys that Alt sends after ESC: Tab, and Backspace as DEL or
// BS. ESC CR stays Esc typed ahead of Enter.
bool IsAltControlKey(std::uint8_t b) {
  return b == '\t' || b == 0x7F || b == '\b';
}

// The strings terminals send as replies: OSC ']', DCS 'P', SOS 'X', PM '^'
// and APC '_'.
bool IsStringIntroducer(std::uint8_t b) {
  return b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_';
}

}  // namespace

void KeyTokeniser::Feed(std::string_view bytes, screen::Nanos now, KeyTokenSink& sink) {
  // What was kept waited too long already: it is settled on its own.
  Expire(now, sink);
  // A terminal sends a paste in one burst, end marker included; a paste
  // start that noise made up would otherwise swallow every later key.
  if (state_ == State::Paste && now - lastByteAt_ >= kPasteSilence) state_ = State::Ground;
  now_ = now;
  lastByteAt_ = now;
  for (std::size_t i = 0; i < bytes.size();) {
    // Plain typing and pasted text go out as runs, not byte by byte.
    if (state_ == State::Ground || state_ == State::Paste) {
      std::size_t end = i;
      while (end < bytes.size() && IsPrintable(static_cast<std::uint8_t>(bytes[end]))) ++end;
      if (end > i) {
        afterCr_ = false;
        KeyToken text;
        text.kind = state_ == State::Ground ? KeyToken::Kind::Text : KeyToken::Kind::PastedText;
        text.payload = bytes.substr(i, end - i);
        sink.Take(text);
        i = end;
        continue;
      }
    }
    auto b = static_cast<std::uint8_t>(bytes[i++]);
    while (!Step(b, sink)) {
    }
  }
}

void KeyTokeniser::Expire(screen::Nanos now, KeyTokenSink& sink) {
  // A sequence given up becomes its tail, whose window may have closed too.
  for (std::optional<screen::Nanos> deadline = Deadline(); deadline && now >= *deadline;
       deadline = Deadline()) {
    Settle(sink);
  }
}

std::optional<screen::Nanos> KeyTokeniser::Deadline() const {
  if (givenUp_) return lastByteAt_ + kSequenceDelay + kTailWindow;
  switch (state_) {
    case State::Ground:
    case State::SequenceTail:
    case State::Paste:
      return std::nullopt;
    case State::Escape:
    case State::EscapeEscape:
    case State::AltOrString:
      return lastByteAt_ + kEscapeDelay;
    case State::StringEscape:
      // ESC P ESC: Alt-P and a lone ESC, unless ST comes at once.
      return lastByteAt_ + (altOrString_ ? kEscapeDelay : kSequenceDelay);
    default:
      return lastByteAt_ + kSequenceDelay;
  }
}

void KeyTokeniser::GiveUp(State tail) {
  state_ = tail;
  givenUp_ = true;
}

void KeyTokeniser::Settle(KeyTokenSink& sink) {
  if (givenUp_) {
    // The tail window closed: what comes now is typed.
    givenUp_ = false;
    state_ = State::Ground;
    return;
  }
  switch (state_) {
    case State::Escape:
      Emit(KeyToken::Kind::Esc, sink);
      break;
    case State::EscapeEscape:
      // ESC ESC and no sequence after it: Alt with Esc.
      Emit(KeyToken::Kind::AltByte, sink, kEsc);
      break;
    case State::Csi:
    case State::CsiIntermediate:
    case State::LinuxFunction:
      GiveUp(State::SequenceTail);
      return;
    case State::Ss3:
      // ESC O alone is Alt-O.
      if (!token_.parameters.empty()) {
        GiveUp(State::SequenceTail);
        return;
      }
      if (!token_.alt) Emit(KeyToken::Kind::AltByte, sink, 'O');
      break;
    case State::MouseReport:
      GiveUp(State::MouseReport);
      return;
    case State::String:
      stringOverflow_ = true;  // nothing of it is kept
      GiveUp(State::String);
      return;
    case State::StringEscape:
      // The string is dropped; the ESC may have been the Esc key.
      if (altOrString_) {
        Emit(KeyToken::Kind::AltByte, sink, static_cast<std::uint8_t>(token_.introducer));
      }
      Emit(KeyToken::Kind::Esc, sink);
      break;
    case State::AltOrString:
      // Nothing followed: it was Alt with the letter.
      Emit(KeyToken::Kind::AltByte, sink, static_cast<std::uint8_t>(token_.introducer));
      break;
    case State::Utf8:
      state_ = afterUtf8_;
      return;
    case State::PasteEndMarker:
      // The paste is over: the marker's tail is no text.
      GiveUp(State::SequenceTail);
      return;
    default:  // nothing is kept
      break;
  }
  state_ = State::Ground;
}

void KeyTokeniser::Emit(KeyToken::Kind kind, KeyTokenSink& sink, std::uint8_t b) {
  KeyToken token;
  token.kind = kind;
  token.byte = b;
  sink.Take(token);
}

void KeyTokeniser::EmitSequence(KeyToken::Kind kind, std::uint8_t finalByte, KeyTokenSink& sink) {
  KeyToken token;
  token.kind = kind;
  token.byte = finalByte;
  token.alt = token_.alt;
  token.parameters = token_.parameters;
  token.intermediates = token_.intermediates;
  token.introducer = token_.introducer;
  token.payload = token_.payload;
  sink.Take(token);
}

void KeyTokeniser::BeginSequence(State state, bool alt) {
  state_ = state;
  token_.alt = alt;
  token_.introducer = 0;
  token_.parameters.clear();
  token_.intermediates.clear();
  token_.payload.clear();
  malformed_ = false;
}

void KeyTokeniser::BeginCharacter(std::uint8_t lead, KeyToken::Kind kind, State after,
                                  KeyTokenSink& sink) {
  if (!cp437Bytes_) {
    BeginUtf8(lead, kind, after);
    return;
  }
  // The byte is the character, in the PC's own code page.
  state_ = after;
  KeyToken token;
  token.kind = kind;
  token.character = codepage::Cp437CodePoint(lead);
  sink.Take(token);
}

void KeyTokeniser::BeginUtf8(std::uint8_t lead, KeyToken::Kind kind, State after) {
  afterUtf8_ = after;
  if (lead < 0xC2 || lead > 0xF4) {  // no UTF-8 character starts so
    state_ = after;
    return;
  }
  state_ = State::Utf8;
  utf8Lead_ = lead;
  utf8Need_ = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  utf8Got_ = 1;
  utf8Kind_ = kind;
  codePoint_ = lead & (0x7F >> utf8Need_);
}

bool KeyTokeniser::Step(std::uint8_t b, KeyTokenSink& sink) {
  bool done = StepIn(b, sink);
  // Once the tail has ended, whatever begins is new.
  if (state_ != State::SequenceTail && state_ != State::MouseReport && state_ != State::String &&
      state_ != State::StringEscape) {
    givenUp_ = false;
  }
  return done;
}

bool KeyTokeniser::StepIn(std::uint8_t b, KeyTokenSink& sink) {
  switch (state_) {
    case State::Ground:
      return StepGround(b, sink);
    case State::Escape:
    case State::EscapeEscape:
      return StepEscape(b, sink);
    case State::Csi:
    case State::CsiIntermediate:
    case State::LinuxFunction:
      return StepCsi(b, sink);
    case State::MouseReport:
      if (--mouseBytesLeft_ == 0) state_ = State::Ground;
      return true;
    case State::Ss3:
      return StepSs3(b, sink);
    case State::SequenceTail:
      if (IsParameterByte(b)) return true;
      state_ = State::Ground;
      return IsFinalByte(b);
    case State::AltOrString:
      // A string's payload starts with a printable byte, or it is empty and
      // ST follows; anything else follows Alt with the letter.
      if (b == kEsc) {
        state_ = State::StringEscape;
        return true;
      }
      altOrString_ = false;
      if (b < 0x20 || b == 0x7F) {
        Emit(KeyToken::Kind::AltByte, sink, static_cast<std::uint8_t>(token_.introducer));
        state_ = State::Ground;
      } else {
        state_ = State::String;
      }
      return false;
    case State::String:
    case State::StringEscape:
      return StepString(b, sink);
    case State::Utf8:
      return StepUtf8(b, sink);
    case State::Paste:
      return StepPaste(b, sink);
    case State::PasteEndMarker:
      return StepPasteEndMarker(b, sink);
  }
  return true;
}

bool KeyTokeniser::StepGround(std::uint8_t b, KeyTokenSink& sink) {
  bool lineEnd = afterCr_ && now_ - crAt_ < kEscapeDelay;
  afterCr_ = false;
  if (b == kEsc) {
    state_ = State::Escape;
  } else if (b >= 0x80) {
    BeginCharacter(b, KeyToken::Kind::Character, State::Ground, sink);
  } else if ((b == '\n' || b == 0) && lineEnd) {
    // The second byte of a CR LF or CR NUL line end: one Enter in all.
  } else {
    Emit(KeyToken::Kind::Byte, sink, b);
    if (b == '\r') {
      afterCr_ = true;
      crAt_ = now_;
    }
  }
  return true;
}

bool KeyTokeniser::StepEscape(std::uint8_t b, KeyTokenSink& sink) {
  bool alt = state_ == State::EscapeEscape;
  if (b == '[') {
    BeginSequence(State::Csi, alt);
    return true;
  }
  if (b == 'O') {
    BeginSequence(State::Ss3, alt);
    return true;
  }
  if (alt) {
    // ESC ESC and no sequence: the first ESC was the Esc key.
    Emit(KeyToken::Kind::Esc, sink);
    state_ = State::Escape;
    return false;
  }
  if (IsStringIntroducer(b)) {
    // ESC P and ESC X are also Alt-P and Alt-X: a string only once more
    // follows in time. So are the others, when no answer is awaited.
    altOrString_ = b == 'P' || b == 'X' || !stringReplyExpected_;
    BeginSequence(altOrString_ ? State::AltOrString : State::String, false);
    token_.introducer = static_cast<char>(b);
    stringOverflow_ = false;
  } else if (b == kEsc) {
    state_ = State::EscapeEscape;
  } else if (IsPrintable(b) || IsAltControlKey(b)) {
    Emit(KeyToken::Kind::AltByte, sink, b);
    state_ = State::Ground;
  } else if (b >= 0x80) {
    BeginCharacter(b, KeyToken::Kind::AltCharacter, State::Ground, sink);
  } else {
    // Esc, then a control key typed right after it.
    Emit(KeyToken::Kind::Esc, sink);
    state_ = State::Ground;
    return false;
  }
  return true;
}

bool KeyTokeniser::StepCsi(std::uint8_t b, KeyTokenSink& sink) {
  if (state_ == State::LinuxFunction) {
    state_ = State::Ground;
    if (b < 0x20 || b > 0x7E) return false;
    EmitSequence(KeyToken::Kind::LinuxFunction, b, sink);
    return true;
  }
  if (b == '[' && token_.parameters.empty() && state_ == State::Csi) {
    state_ = State::LinuxFunction;
    return true;
  }
  // rxvt's '$' (Shift) ends a sequence of one number; after anything else
  // it is an intermediate byte, as in the reply ESC [ ? 2004 ; 2 $ y.
  bool rxvtShift = b == '$' && state_ == State::Csi && IsDigits(token_.parameters);
  if (IsParameterByte(b) && !rxvtShift) {
    if (IsIntermediateByte(b)) {
      state_ = State::CsiIntermediate;
      token_.intermediates += static_cast<char>(b);
    } else if (state_ == State::CsiIntermediate) {
      malformed_ = true;
    } else {
      token_.parameters += static_cast<char>(b);
    }
    if (token_.parameters.size() + token_.intermediates.size() > kMaxSequence) {
      state_ = State::SequenceTail;
    }
    return true;
  }
  state_ = State::Ground;
  // A control byte cuts the sequence short: what came is dropped, the
  // control byte counts on its own.
  if (!rxvtShift && !IsFinalByte(b)) return false;
  if (malformed_) return true;
  if (b == 'M' && token_.parameters.empty() && token_.intermediates.empty()) {
    // An X10 mouse report: button, column and row follow as raw bytes.
    state_ = State::MouseReport;
    mouseBytesLeft_ = 3;
    return true;
  }
  if (b == '~' && token_.parameters == "200" && token_.intermediates.empty()) {
    Emit(KeyToken::Kind::PasteStart, sink);
    state_ = State::Paste;
    return true;
  }
  EmitSequence(KeyToken::Kind::Csi, b, sink);
  return true;
}

bool KeyTokeniser::StepSs3(std::uint8_t b, KeyTokenSink& sink) {
  // Old xterms put the modifier here: ESC O 5 P.
  if (b >= '0' && b <= ';') {
    token_.parameters += static_cast<char>(b);
    if (token_.parameters.size() > kMaxSequence) state_ = State::SequenceTail;
    return true;
  }
  state_ = State::Ground;
  if (!IsFinalByte(b)) {
    // Alt-O, then a control key.
    if (token_.parameters.empty() && !token_.alt) Emit(KeyToken::Kind::AltByte, sink, 'O');
    return false;
  }
  EmitSequence(KeyToken::Kind::Ss3, b, sink);
  return true;
}

bool KeyTokeniser::StepString(std::uint8_t b, KeyTokenSink& sink) {
  if (state_ == State::StringEscape) {
    if (b != '\\') {
      // An ESC that is no terminator cuts the string short and starts
      // something new. Some terminals end their OSC answers so: the string
      // goes out as it stands.
      if (altOrString_) {
        Emit(KeyToken::Kind::AltByte, sink, static_cast<std::uint8_t>(token_.introducer));
      } else if (token_.introducer == ']' && !stringOverflow_) {
        EmitSequence(KeyToken::Kind::String, 0, sink);
      }
      state_ = State::Escape;
      // ESC ESC: the lone ESC ended the string, the second begins the next.
      return b == kEsc && !altOrString_;
    }
  } else if (b == kEsc) {
    state_ = State::StringEscape;
    return true;
  } else if (b != kBel) {
    if (token_.payload.size() < kMaxString) {
      token_.payload += static_cast<char>(b);
    } else {
      stringOverflow_ = true;
    }
    return true;
  }
  state_ = State::Ground;
  if (!stringOverflow_) {
    EmitSequence(KeyToken::Kind::String, 0, sink);
  }
  return true;
}

bool KeyTokeniser::StepUtf8(std::uint8_t b, KeyTokenSink& sink) {
  bool valid = (b & 0xC0) == 0x80;
  if (utf8Got_ == 1) {
    // Overlong forms, surrogates and code points past U+10FFFF.
    if (utf8Lead_ == 0xE0) valid = valid && b >= 0xA0;
    if (utf8Lead_ == 0xED) valid = valid && b <= 0x9F;
    if (utf8Lead_ == 0xF0) valid = valid && b >= 0x90;
    if (utf8Lead_ == 0xF4) valid = valid && b <= 0x8F;
  }
  if (!valid) {
    // What came of the character is dropped; the byte counts on its own.
    state_ = afterUtf8_;
    return false;
  }
  codePoint_ = (codePoint_ << 6) | (b & 0x3F);
  if (++utf8Got_ < utf8Need_) return true;
  state_ = afterUtf8_;
  KeyToken token;
  token.kind = utf8Kind_;
  token.character = codePoint_;
  sink.Take(token);
  return true;
}

bool KeyTokeniser::StepPaste(std::uint8_t b, KeyTokenSink& sink) {
  if (b == kEsc) {
    state_ = State::PasteEndMarker;
    markerMatched_ = 1;
  } else if (b >= 0x80) {
    BeginCharacter(b, KeyToken::Kind::PastedCharacter, State::Paste, sink);
  } else {
    Emit(KeyToken::Kind::PastedByte, sink, b);
  }
  return true;
}

bool KeyTokeniser::StepPasteEndMarker(std::uint8_t b, KeyTokenSink& sink) {
  if (b == static_cast<std::uint8_t>(kPasteEnd[markerMatched_])) {
    if (++markerMatched_ < kPasteEnd.size()) return true;
    Emit(KeyToken::Kind::PasteEnd, sink);
    state_ = State::Ground;
    return true;
  }
  // Not the end after all: what came of the marker was pasted text.
  for (std::size_t i = 0; i < markerMatched_; ++i) {
    Emit(KeyToken::Kind::PastedByte, sink, static_cast<std::uint8_t>(kPasteEnd[i]));
  }
  state_ = State::Paste;
  return false;
}

}  // namespace bytestream
