#include "terminal/key_decoder.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>
#include <vector>

#include "terminal/pc_scan_codes.h"
#include "codepage/unicode_to_cp437.h"

namespace terminal {
namespace {

constexpr char kEsc = '\x1b';
// Longer parameter strings are no key a terminal sends.
constexpr std::size_t kMaxSequence = 32;
constexpr std::string_view kPasteEnd = "\x1b[201~";
// Longer strings (OSC and the like) are no answer the console asks for;
// their payload is not kept, but they are swallowed up to their end.
constexpr std::size_t kMaxString = 256;

std::uint8_t Byte(char c) {
  return static_cast<std::uint8_t>(c);
}

void Extended(std::uint8_t scanCode, std::string& keys) {
  if (scanCode == 0) return;  // the PC has no such key
  keys += '\0';
  keys += static_cast<char>(scanCode);
}

void AltKey(char key, std::string& keys) {
  Extended(AltScanCode(key), keys);
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
std::optional<Modifier> ModifierOfParameter(int parameter) {
  int bits = parameter <= 1 ? 0 : parameter - 1;
  if (bits > 7) return std::nullopt;  // Meta and beyond: no PC key
  if (bits & 2) return Modifier::Alt;
  if (bits & 4) return Modifier::Ctrl;
  if (bits & 1) return Modifier::Shift;
  return Modifier::None;
}

Modifier Stronger(Modifier a, Modifier b) {
  return static_cast<int>(a) > static_cast<int>(b) ? a : b;
}

void Key(PcKey key, Modifier modifier, bool alt, std::string& keys) {
  Extended(ScanCode(key, alt ? Modifier::Alt : modifier), keys);
}

// A character given by its code point (from CSI u): what typing it gives.
void TypedCharacter(char32_t c, std::string& keys) {
  if (c == 0x7F || c == 8) {
    keys += '\b';
  } else if (c == '\r' || c == '\n' || c == '\t' || c == 0x1B) {
    keys += static_cast<char>(c == '\n' ? '\r' : c);
  } else if (auto b = codepage::UnicodeToCp437(c)) {
    keys += static_cast<char>(*b);
  }
}

// The number before '~': the key of the VT220-style editing and function
// key sequences. rxvt and the Linux console send F13-F20 for Shift-F3 to
// Shift-F10.
struct TildeKey {
  int number;
  PcKey key;
  Modifier modifier;
};
constexpr TildeKey kTildeKeys[] = {
    {1, PcKey::Home, Modifier::None}, {2, PcKey::Ins, Modifier::None},
    {3, PcKey::Del, Modifier::None},  {4, PcKey::End, Modifier::None},
    {5, PcKey::PgUp, Modifier::None}, {6, PcKey::PgDn, Modifier::None},
    {7, PcKey::Home, Modifier::None}, {8, PcKey::End, Modifier::None},
    {11, PcKey::F1, Modifier::None},  {12, PcKey::F2, Modifier::None},
    {13, PcKey::F3, Modifier::None},  {14, PcKey::F4, Modifier::None},
    {15, PcKey::F5, Modifier::None},  {17, PcKey::F6, Modifier::None},
    {18, PcKey::F7, Modifier::None},  {19, PcKey::F8, Modifier::None},
    {20, PcKey::F9, Modifier::None},  {21, PcKey::F10, Modifier::None},
    {23, PcKey::F11, Modifier::None}, {24, PcKey::F12, Modifier::None},
    {25, PcKey::F3, Modifier::Shift}, {26, PcKey::F4, Modifier::Shift},
    {28, PcKey::F5, Modifier::Shift}, {29, PcKey::F6, Modifier::Shift},
    {31, PcKey::F7, Modifier::Shift}, {32, PcKey::F8, Modifier::Shift},
    {33, PcKey::F9, Modifier::Shift}, {34, PcKey::F10, Modifier::Shift},
};

// The final byte of the cursor and F1-F4 sequences (CSI and SS3 alike).
std::optional<PcKey> LetterKey(char finalByte) {
  switch (finalByte) {
    case 'A':
      return PcKey::Up;
    case 'B':
      return PcKey::Down;
    case 'C':
      return PcKey::Right;
    case 'D':
      return PcKey::Left;
    case 'H':
      return PcKey::Home;
    case 'F':
      return PcKey::End;
    case 'P':
      return PcKey::F1;
    case 'Q':
      return PcKey::F2;
    case 'R':
      return PcKey::F3;
    case 'S':
      return PcKey::F4;
    default:
      return std::nullopt;
  }
}

// rxvt's lower-case finals: Shift (after CSI) or Ctrl (after SS3) arrows.
std::optional<PcKey> RxvtArrow(char finalByte) {
  switch (finalByte) {
    case 'a':
      return PcKey::Up;
    case 'b':
      return PcKey::Down;
    case 'c':
      return PcKey::Right;
    case 'd':
      return PcKey::Left;
    default:
      return std::nullopt;
  }
}

// Numbers separated by ';', empty ones as 0; nothing for any other byte.
std::optional<std::vector<int>> Parameters(std::string_view text) {
  std::vector<int> numbers{0};
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = numbers.back() * 10 + (c - '0');
      if (numbers.back() > 0x10FFFF) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, screen::Nanos now, std::string& keys) {
  // What was kept waited too long already: it is settled on its own.
  Expire(now, keys);
  // A terminal sends a paste in one burst, end marker included; a paste
  // start that noise made up would otherwise swallow every later key.
  if (pasting_ && now - lastByteAt_ >= kPasteSilence) pasting_ = false;
  // Likewise an overlong string whose terminator never came.
  if (discardingString_ && now - lastByteAt_ >= kEscapeDelay) discardingString_ = false;
  pending_.append(bytes);
  lastByteAt_ = now;
  Drain(false, keys);
}

void KeyDecoder::Expire(screen::Nanos now, std::string& keys) {
  std::optional<screen::Nanos> deadline = Deadline();
  if (deadline && now >= *deadline) Drain(true, keys);
}

void KeyDecoder::ExpectCursorReport(bool expected) {
  expectCursorReport_ = expected;
}

std::vector<TerminalAnswer> KeyDecoder::TakeAnswers() {
  return std::exchange(answers_, {});
}

std::optional<screen::Nanos> KeyDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  return lastByteAt_ + kEscapeDelay;
}

void KeyDecoder::Drain(bool final, std::string& keys) {
  std::size_t used = 0;
  while (used < pending_.size()) {
    std::size_t n = Decode(std::string_view(pending_).substr(used), final, keys);
    assert(n > 0 || !final);
    if (n == 0) break;
    used += n;
  }
  pending_.erase(0, used);
}

std::size_t KeyDecoder::Decode(std::string_view rest, bool final, std::string& keys) {
  std::uint8_t b = Byte(rest[0]);
  if (discarding_) {
    if (b >= 0x20 && b <= 0x3F) return 1;
    discarding_ = false;
    if (b >= 0x40 && b <= 0x7E) return 1;
  }
  if (discardingString_) {
    if (b == '\a') {
      discardingString_ = false;
      return 1;
    }
    if (b != 0x1B) return 1;
    if (rest.size() == 1 && !final) return 0;
    discardingString_ = false;
    if (rest.size() > 1 && rest[1] == '\\') return 2;
    // An ESC that is no string terminator starts something new.
  }
  if (pasting_) return DecodePasted(rest, final, keys);
  if (b == 0x1B) return DecodeEscape(rest, final, keys);
  if (b >= 0x80) return DecodeCharacter(rest, final, keys);
  switch (b) {
    case 0:
      Extended(kScanCtrlAt, keys);
      break;
    case 8:
    case 0x7F:
      keys += '\b';
      break;
    case '\n':
    case '\r':
      keys += '\r';
      break;
    default:  // printable ASCII and the Ctrl keys, as the PC types them
      keys += static_cast<char>(b);
      break;
  }
  return 1;
}

std::size_t KeyDecoder::DecodeEscape(std::string_view rest, bool final, std::string& keys) {
  if (rest.size() == 1) {
    if (!final) return 0;
    keys += kEsc;
    return 1;
  }
  char c = rest[1];
  if (c == '[') return DecodeCsi(rest, final, false, keys);
  if (c == 'O') return DecodeSs3(rest, final, false, keys);
  if (c == ']') return DecodeOsc(rest, final);
  if (c == kEsc) {
    // rxvt sends Alt with a cursor or function key as ESC and its sequence.
    if (rest.size() == 2) {
      if (!final) return 0;
      keys += kEsc;
      return 1;
    }
    if (rest[2] == '[' || rest[2] == 'O') {
      std::size_t n = rest[2] == '[' ? DecodeCsi(rest.substr(1), final, true, keys)
                                     : DecodeSs3(rest.substr(1), final, true, keys);
      return n == 0 ? 0 : n + 1;
    }
    keys += kEsc;
    return 1;
  }
  std::uint8_t b = Byte(c);
  if (b >= 0x20 && b < 0x7F) {
    AltKey(c, keys);
    return 2;
  }
  if (b >= 0x80) {
    // Alt with a character beyond ASCII: no PC key, the character goes too.
    std::string ignored;
    std::size_t n = DecodeCharacter(rest.substr(1), final, ignored);
    return n == 0 ? 0 : n + 1;
  }
  // Esc, then a control key typed right after it.
  keys += kEsc;
  return 1;
}

std::size_t KeyDecoder::DecodeCsi(std::string_view rest, bool final, bool alt, std::string& keys) {
  if (rest.size() == 2) return final ? 2 : 0;  // Alt-[ has no PC key
  if (rest[2] == '[') {
    // The Linux console's F1-F5: ESC [ [ A to E.
    if (rest.size() == 3) return final ? 3 : 0;
    char f = rest[3];
    if (f >= 'A' && f <= 'E') {
      Key(static_cast<PcKey>(static_cast<int>(PcKey::F1) + (f - 'A')), Modifier::None, alt, keys);
    }
    if (Byte(f) < 0x20 || Byte(f) > 0x7E) return 3;
    return 4;
  }
  std::size_t i = 2;
  // Parameter and intermediate bytes; rxvt's '$' (Shift) ends a sequence.
  while (i < rest.size() && Byte(rest[i]) >= 0x20 && Byte(rest[i]) <= 0x3F && rest[i] != '$') ++i;
  if (i - 2 > kMaxSequence) {
    // Overlong: swallowed up to its final byte, however the reads cut it.
    discarding_ = !(final && i == rest.size());
    return i;
  }
  if (i == rest.size()) return final ? i : 0;
  char f = rest[i];
  // A control byte cuts the sequence short: what came is dropped, the
  // control byte counts on its own.
  if (f != '$' && (Byte(f) < 0x40 || Byte(f) > 0x7E)) return i;
  CsiKey(rest.substr(2, i - 2), f, alt, keys);
  return i + 1;
}

void KeyDecoder::CsiKey(std::string_view parameters, char finalByte, bool alt, std::string& keys) {
  if (!alt && CsiAnswer(parameters, finalByte)) return;
  std::optional<std::vector<int>> p = Parameters(parameters);
  if (!p) return;  // private, mouse, replies to queries: no keys
  const std::vector<int>& n = *p;
  std::optional<Modifier> modifier = ModifierOfParameter(n.size() > 1 ? n[1] : 1);
  if (!modifier || n.size() > 2) return;

  if (finalByte == '~' || finalByte == '$' || finalByte == '^' || finalByte == '@') {
    if (finalByte == '~' && n[0] == 200) {
      pasting_ = true;
      pasteAfterCr_ = false;
      return;
    }
    Modifier rxvt = finalByte == '$'   ? Modifier::Shift
                    : finalByte == '~' ? Modifier::None
                                       : Modifier::Ctrl;
    if (rxvt != Modifier::None && n.size() > 1) return;
    for (const TildeKey& t : kTildeKeys) {
      if (t.number == n[0]) {
        Key(t.key, Stronger(Stronger(t.modifier, rxvt), *modifier), alt, keys);
        return;
      }
    }
    return;
  }
  if (std::optional<PcKey> key = LetterKey(finalByte)) {
    if (n[0] > 1) return;
    Key(*key, *modifier, alt, keys);
    return;
  }
  if (std::optional<PcKey> key = RxvtArrow(finalByte)) {
    if (parameters.empty()) Key(*key, Modifier::Shift, alt, keys);
    return;
  }
  if (finalByte == 'Z' && parameters.empty() && !alt) {
    Extended(kScanShiftTab, keys);
    return;
  }
  if (finalByte == 'u' && !alt) {
    // CSI code ; modifier u: a character key with its modifiers.
    char32_t c = static_cast<char32_t>(n[0]);
    if (*modifier == Modifier::Alt) {
      if (c < 0x80) AltKey(static_cast<char>(c), keys);
    } else if (*modifier == Modifier::Ctrl) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) keys += static_cast<char>(c & 0x1F);
    } else {
      TypedCharacter(c, keys);
    }
  }
}

bool KeyDecoder::CsiAnswer(std::string_view parameters, char finalByte) {
  if (finalByte == 'c' && !parameters.empty() && parameters[0] == '?') {
    if (!Parameters(parameters.substr(1))) return false;
    TerminalAnswer answer;
    answer.kind = TerminalAnswer::Kind::DeviceAttributes;
    answer.text = std::string(parameters);
    answers_.push_back(std::move(answer));
    return true;
  }
  if (finalByte == 'R' && expectCursorReport_) {
    std::optional<std::vector<int>> n = Parameters(parameters);
    if (!n || n->size() != 2 || (*n)[0] < 1 || (*n)[1] < 1) return false;
    TerminalAnswer answer;
    answer.kind = TerminalAnswer::Kind::CursorPosition;
    answer.row = (*n)[0];
    answer.column = (*n)[1];
    answers_.push_back(std::move(answer));
    return true;
  }
  return false;
}

std::size_t KeyDecoder::DecodeOsc(std::string_view rest, bool final) {
  for (std::size_t i = 2; i < rest.size(); ++i) {
    if (i - 2 >= kMaxString) {
      discardingString_ = true;
      return i;
    }
    if (rest[i] == '\a') {
      OscAnswer(rest.substr(2, i - 2));
      return i + 1;
    }
    if (rest[i] == kEsc) {
      if (i + 1 == rest.size()) return final ? i : 0;
      if (rest[i + 1] == '\\') {
        OscAnswer(rest.substr(2, i - 2));
        return i + 2;
      }
      // An ESC that is no terminator cuts the string short; it is dropped.
      return i;
    }
  }
  return final ? rest.size() : 0;
}

void KeyDecoder::OscAnswer(std::string_view text) {
  // OSC 4 ; index ; spec, possibly several index ; spec pairs.
  std::vector<std::string_view> fields;
  for (std::size_t at = 0;;) {
    std::size_t semicolon = text.find(';', at);
    fields.push_back(text.substr(at, semicolon - at));
    if (semicolon == std::string_view::npos) break;
    at = semicolon + 1;
  }
  if (fields[0] != "4" || fields.size() % 2 == 0) return;
  for (std::size_t i = 1; i + 1 < fields.size(); i += 2) {
    std::optional<std::vector<int>> index = Parameters(fields[i]);
    std::string_view spec = fields[i + 1];
    if (fields[i].empty() || !index || index->size() != 1 || (*index)[0] > 255) continue;
    if (spec.empty() || spec == "?") continue;  // a query, not an answer
    TerminalAnswer answer;
    answer.kind = TerminalAnswer::Kind::PaletteColour;
    answer.index = (*index)[0];
    answer.text = std::string(spec);
    answers_.push_back(std::move(answer));
  }
}

std::size_t KeyDecoder::DecodeSs3(std::string_view rest, bool final, bool alt, std::string& keys) {
  if (rest.size() == 2) {
    if (!final) return 0;
    if (!alt) AltKey('O', keys);
    return 2;
  }
  std::size_t i = 2;
  // Old xterms put the modifier here: ESC O 5 P.
  while (i < rest.size() && i - 2 < kMaxSequence && rest[i] >= '0' && rest[i] <= ';') ++i;
  if (i - 2 >= kMaxSequence) {
    discarding_ = !(final && i == rest.size());  // overlong, as above
    return i;
  }
  if (i == rest.size()) return final ? i : 0;
  char f = rest[i];
  if (Byte(f) < 0x40 || Byte(f) > 0x7E) {
    if (i > 2) return i;
    // Alt-O, then a control key.
    if (!alt) AltKey('O', keys);
    return 2;
  }
  std::optional<std::vector<int>> p = Parameters(rest.substr(2, i - 2));
  std::optional<Modifier> modifier = p ? ModifierOfParameter(p->back()) : std::nullopt;
  if (!modifier) return i + 1;
  if (std::optional<PcKey> key = LetterKey(f)) {
    Key(*key, *modifier, alt, keys);
  } else if (std::optional<PcKey> arrow = RxvtArrow(f)) {
    Key(*arrow, Modifier::Ctrl, alt, keys);
  } else if (f == 'M' && !alt) {
    keys += '\r';  // keypad Enter
  }
  return i + 1;
}

std::size_t KeyDecoder::DecodeCharacter(std::string_view rest, bool final, std::string& keys) {
  std::uint8_t lead = Byte(rest[0]);
  if (lead < 0xC2 || lead > 0xF4) return 1;  // no UTF-8 sequence starts so
  std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  char32_t c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if (k == rest.size()) return final ? k : 0;
    std::uint8_t b = Byte(rest[k]);
    bool valid = (b & 0xC0) == 0x80;
    if (k == 1) {
      // Overlong forms, surrogates and code points past U+10FFFF.
      if (lead == 0xE0) valid = valid && b >= 0xA0;
      if (lead == 0xED) valid = valid && b <= 0x9F;
      if (lead == 0xF0) valid = valid && b >= 0x90;
      if (lead == 0xF4) valid = valid && b <= 0x8F;
    }
    if (!valid) return k;
    c = (c << 6) | (b & 0x3F);
  }
  if (auto b = codepage::UnicodeToCp437(c)) keys += static_cast<char>(*b);
  return length;
}

std::size_t KeyDecoder::DecodePasted(std::string_view rest, bool final, std::string& keys) {
  std::uint8_t b = Byte(rest[0]);
  bool afterCr = pasteAfterCr_;
  pasteAfterCr_ = false;
  if (b == 0x1B) {
    std::size_t n = std::min(rest.size(), kPasteEnd.size());
    if (rest.substr(0, n) != kPasteEnd.substr(0, n)) return 1;  // pasted escapes are no keys
    if (n == kPasteEnd.size()) {
      pasting_ = false;
      return n;
    }
    if (!final) pasteAfterCr_ = afterCr;
    return final ? n : 0;
  }
  if (b == '\r') {
    keys += '\r';
    pasteAfterCr_ = true;
  } else if (b == '\n') {
    if (!afterCr) keys += '\r';  // a line end is one Enter, CR LF or LF alone
  } else if (b == '\t' || (b >= 0x20 && b < 0x7F)) {
    keys += static_cast<char>(b);
  } else if (b >= 0x80) {
    return DecodeCharacter(rest, final, keys);
  }
  // Other pasted control characters are not keys.
  return 1;
}

}  // namespace terminal
