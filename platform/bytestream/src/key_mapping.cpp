#include "bytestream/key_mapping.h"

#include <optional>
#include <string_view>

#include "codepage/unicode_to_cp437.h"
#include "screen/key_codes.h"

namespace bytestream {
namespace {

using screen::KeyPress;
using screen::Modifier;
using screen::PcKey;

void Append(const KeyPress& press, std::string& keys) {
  keys += screen::KeyCodes(press);
}

// The keys that come as a control character: Tab, Enter, Esc and Backspace
// (DEL, or BS where a terminal's Backspace sends that).
std::optional<PcKey> ControlKey(char32_t c) {
  switch (c) {
    case '\t':
      return PcKey::Tab;
    case '\r':
      return PcKey::Enter;
    case 0x1B:
      return PcKey::Esc;
    case 0x7F:
    case '\b':
      return PcKey::Backspace;
    default:
      return std::nullopt;
  }
}

// A key named by the character a terminal sends for it, with a modifier.
void CharacterKey(char32_t c, Modifier modifier, std::string& keys) {
  if (std::optional<PcKey> key = ControlKey(c)) {
    Append({.key = *key, .modifier = modifier}, keys);
  } else if (c >= ' ' && c < 0x7F) {
    Append({.key = PcKey::Typewriter, .character = static_cast<char>(c), .modifier = modifier},
           keys);
  }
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
  Append({.key = key, .modifier = alt ? Modifier::Alt : modifier}, keys);
}

// A character, typed or given by its code point (CSI u): its CP437 byte.
void TypedCharacter(char32_t c, std::string& keys) {
  if (c == 0x7F || c == 8) {
    keys += static_cast<char>(screen::kKeyBackspace);
  } else if (c == '\r' || c == '\n' || c == '\t' || c == 0x1B) {
    keys += static_cast<char>(c);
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
std::optional<PcKey> LetterKey(std::uint8_t finalByte) {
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
std::optional<PcKey> RxvtArrow(std::uint8_t finalByte) {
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

// Numbers separated by ';', empty ones as 0: how many, the first two and
// the last. Nothing for any other byte.
struct Numbers {
  std::size_t count = 1;
  int first = 0;
  int second = 0;
  int last = 0;
};

std::optional<Numbers> Parameters(std::string_view text) {
  Numbers n;
  int value = 0;
  for (char c : text) {
    if (c == ';') {
      if (n.count == 1) n.first = value;
      if (n.count == 2) n.second = value;
      ++n.count;
      value = 0;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      if (value > 0x10FFFF) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  if (n.count == 1) n.first = value;
  if (n.count == 2) n.second = value;
  n.last = value;
  return n;
}

void CsiKey(const KeyToken& token, std::string& keys) {
  if (!token.intermediates.empty()) return;  // replies and settings, no keys
  std::optional<Numbers> p = Parameters(token.parameters);
  if (!p) return;  // private, mouse, replies to queries: no keys
  const Numbers& n = *p;
  std::optional<Modifier> modifier = ModifierOfParameter(n.count > 1 ? n.second : 1);
  if (!modifier || n.count > 2) return;
  std::uint8_t f = token.byte;
  bool alt = token.alt;

  if (f == '~' || f == '$' || f == '^' || f == '@') {
    Modifier rxvt = f == '$' ? Modifier::Shift : f == '~' ? Modifier::None : Modifier::Ctrl;
    if (rxvt != Modifier::None && n.count > 1) return;
    for (const TildeKey& t : kTildeKeys) {
      if (t.number == n.first) {
        Key(t.key, Stronger(Stronger(t.modifier, rxvt), *modifier), alt, keys);
        return;
      }
    }
    return;
  }
  // st outside keypad-transmit mode: CSI 4 h (insert mode on) for Ins,
  // CSI P (delete a character) for Del.
  if (f == 'h' && token.parameters == "4") {
    Key(PcKey::Ins, Modifier::None, alt, keys);
    return;
  }
  if (f == 'P' && token.parameters.empty()) {
    Key(PcKey::Del, Modifier::None, alt, keys);
    return;
  }
  if (std::optional<PcKey> key = LetterKey(f)) {
    if (n.first > 1) return;
    Key(*key, *modifier, alt, keys);
    return;
  }
  if (std::optional<PcKey> key = RxvtArrow(f)) {
    if (token.parameters.empty()) Key(*key, Modifier::Shift, alt, keys);
    return;
  }
  if (f == 'Z' && token.parameters.empty() && !alt) {
    Key(PcKey::Tab, Modifier::Shift, false, keys);
    return;
  }
  if (f == 'u' && !alt) {
    // CSI code ; modifier u: a key by its character, with its modifiers.
    char32_t c = static_cast<char32_t>(n.first);
    if (*modifier == Modifier::Alt || *modifier == Modifier::Ctrl || ControlKey(c)) {
      CharacterKey(c, *modifier, keys);
    } else {
      TypedCharacter(c, keys);
    }
  }
}

void Ss3Key(const KeyToken& token, std::string& keys) {
  std::optional<Numbers> p = Parameters(token.parameters);
  std::optional<Modifier> modifier = p ? ModifierOfParameter(p->last) : std::nullopt;
  if (!modifier) return;
  if (std::optional<PcKey> key = LetterKey(token.byte)) {
    Key(*key, *modifier, token.alt, keys);
  } else if (std::optional<PcKey> arrow = RxvtArrow(token.byte)) {
    Key(*arrow, Modifier::Ctrl, token.alt, keys);
  } else if (token.byte == 'M' && !token.alt) {
    keys += static_cast<char>(screen::kKeyEnter);  // keypad Enter
  }
}

}  // namespace

void KeyMapping::Map(const KeyToken& token, std::string& keys) {
  using Kind = KeyToken::Kind;
  bool afterCr = pasteAfterCr_;
  pasteAfterCr_ = false;
  switch (token.kind) {
    case Kind::Text:
    case Kind::PastedText:
      keys.append(token.payload);
      break;
    case Kind::Byte:
      if (token.byte == 0) {
        // The NUL key: Ctrl-@, which is Ctrl-2 on the PC.
        Append({.key = PcKey::Typewriter, .character = '2', .modifier = Modifier::Ctrl}, keys);
      } else if (token.byte == 0x7F) {
        keys += static_cast<char>(screen::kKeyBackspace);
      } else {  // printable ASCII and the Ctrl keys, as the PC types them
        keys += static_cast<char>(token.byte);
      }
      break;
    case Kind::Character:
    case Kind::PastedCharacter:
      TypedCharacter(token.character, keys);
      break;
    case Kind::Esc:
      keys += static_cast<char>(screen::kKeyEsc);
      break;
    case Kind::AltByte:
      CharacterKey(token.byte, Modifier::Alt, keys);
      break;
    case Kind::Csi:
      CsiKey(token, keys);
      break;
    case Kind::Ss3:
      Ss3Key(token, keys);
      break;
    case Kind::LinuxFunction:
      // The Linux console's F1-F5: ESC [ [ A to E.
      if (token.byte >= 'A' && token.byte <= 'E') {
        auto key = static_cast<PcKey>(static_cast<int>(PcKey::F1) + (token.byte - 'A'));
        Key(key, Modifier::None, token.alt, keys);
      }
      break;
    case Kind::PastedByte:
      if (token.byte == '\r') {
        keys += static_cast<char>(screen::kKeyEnter);
        pasteAfterCr_ = true;
      } else if (token.byte == '\n') {
        // A pasted line end is one Enter, CR LF or LF alone.
        if (!afterCr) keys += static_cast<char>(screen::kKeyEnter);
      } else if (token.byte == '\t' || (token.byte >= 0x20 && token.byte < 0x7F)) {
        keys += static_cast<char>(token.byte);
      }
      // Other pasted control characters and escapes are not keys.
      break;
    case Kind::AltCharacter:  // Alt with a character beyond ASCII: no PC key
    case Kind::String:        // strings are replies, never keys
    case Kind::PasteStart:
    case Kind::PasteEnd:
      break;
  }
}

}  // namespace bytestream
