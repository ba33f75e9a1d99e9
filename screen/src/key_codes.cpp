#include "screen/key_codes.h"

#include <iterator>
#include <string_view>

namespace screen {
namespace {

// What a key gives with one modifier: a byte, an extended key, or nothing.
struct Code {
  enum class Kind : std::uint8_t { None, Byte, Scan };
  Kind kind = Kind::None;
  std::uint8_t value = 0;
};

constexpr Code B(std::uint8_t byte) {
  return {Code::Kind::Byte, byte};
}
constexpr Code S(std::uint8_t scanCode) {
  return {Code::Kind::Scan, scanCode};
}
constexpr Code kNothing{};

struct Codes {
  Code plain, shift, ctrl, alt;
};

// Indexed by PcKey, up to the typewriter block. The grey keys give the same
// code with Shift; F11, F12, the Ctrl and Alt grey keys, Ctrl-Tab, Alt-Tab,
// Alt-Esc, Alt-Backspace and Alt-Enter are the enhanced keyboard's.
constexpr Codes kNamedKeys[] = {
    {S(0x48), S(0x48), S(0x8D), S(0x98)},  // Up
    {S(0x50), S(0x50), S(0x91), S(0xA0)},  // Down
    {S(0x4B), S(0x4B), S(0x73), S(0x9B)},  // Left
    {S(0x4D), S(0x4D), S(0x74), S(0x9D)},  // Right
    {S(0x49), S(0x49), S(0x84), S(0x99)},  // PgUp
    {S(0x51), S(0x51), S(0x76), S(0xA1)},  // PgDn
    {S(0x52), S(0x52), S(0x92), S(0xA2)},  // Ins
    {S(0x53), S(0x53), S(0x93), S(0xA3)},  // Del
    {S(0x47), S(0x47), S(0x77), S(0x97)},  // Home
    {S(0x4F), S(0x4F), S(0x75), S(0x9F)},  // End
    {S(0x3B), S(0x54), S(0x5E), S(0x68)},  // F1
    {S(0x3C), S(0x55), S(0x5F), S(0x69)},  // F2
    {S(0x3D), S(0x56), S(0x60), S(0x6A)},  // F3
    {S(0x3E), S(0x57), S(0x61), S(0x6B)},  // F4
    {S(0x3F), S(0x58), S(0x62), S(0x6C)},  // F5
    {S(0x40), S(0x59), S(0x63), S(0x6D)},  // F6
    {S(0x41), S(0x5A), S(0x64), S(0x6E)},  // F7
    {S(0x42), S(0x5B), S(0x65), S(0x6F)},  // F8
    {S(0x43), S(0x5C), S(0x66), S(0x70)},  // F9
    {S(0x44), S(0x5D), S(0x67), S(0x71)},  // F10
    {S(0x85), S(0x87), S(0x89), S(0x8B)},  // F11
    {S(0x86), S(0x88), S(0x8A), S(0x8C)},  // F12
    {B(0x1B), B(0x1B), B(0x1B), S(0x01)},  // Esc
    {B(0x08), B(0x08), B(0x7F), S(0x0E)},  // Backspace
    {B(0x09), S(0x0F), S(0x94), S(0xA5)},  // Tab
    {B(0x0D), B(0x0D), B(0x0A), S(0x1C)},  // Enter
};
static_assert(std::size(kNamedKeys) == static_cast<std::size_t>(PcKey::Typewriter));

constexpr const Codes& Named(PcKey key) {
  return kNamedKeys[static_cast<int>(key)];
}
static_assert(Named(PcKey::Up).plain.value == kScanUp &&
              Named(PcKey::Down).plain.value == kScanDown &&
              Named(PcKey::PgUp).plain.value == kScanPgUp &&
              Named(PcKey::PgDn).plain.value == kScanPgDn &&
              Named(PcKey::Ins).plain.value == kScanIns);
static_assert(Named(PcKey::Esc).plain.value == kKeyEsc &&
              Named(PcKey::Backspace).plain.value == kKeyBackspace &&
              Named(PcKey::Tab).plain.value == kKeyTab &&
              Named(PcKey::Enter).plain.value == kKeyEnter);

// The typewriter block row by row as the keys lie, plain and shifted. With
// Alt a key gives 0 and its own scan code, which runs on along the row from
// the row's first key; the digit row has Alt codes of its own instead, which
// run on the same way.
struct TypewriterRow {
  std::string_view plain, shifted;
  std::uint8_t firstAltCode;
};
constexpr TypewriterRow kTypewriterRows[] = {
    {"1234567890-=", "!@#$%^&*()_+", 0x78},
    {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
    {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
    {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B},
};
static_assert([] {
  for (const TypewriterRow& row : kTypewriterRows) {
    if (row.plain.size() != row.shifted.size()) return false;
  }
  return true;
}());

// Ctrl with a letter gives its place in the alphabet; these other keys give
// the remaining control characters, and Ctrl-2 (Ctrl-@) the NUL key.
struct CtrlSign {
  char key;
  Code code;
};
constexpr CtrlSign kCtrlSigns[] = {
    {'[', B(0x1B)}, {'\\', B(0x1C)}, {']', B(0x1D)}, {'6', B(0x1E)}, {'-', B(0x1F)}, {'2', S(0x03)},
};

Code TypewriterCode(char character, Modifier modifier) {
  if (character == ' ') return B(' ');  // the space bar, with any modifier
  for (const TypewriterRow& row : kTypewriterRows) {
    std::size_t at = row.plain.find(character);
    if (at == std::string_view::npos) at = row.shifted.find(character);
    if (at == std::string_view::npos) continue;
    const char plain = row.plain[at];
    switch (modifier) {
      case Modifier::None:
        return B(static_cast<std::uint8_t>(plain));
      case Modifier::Shift:
        return B(static_cast<std::uint8_t>(row.shifted[at]));
      case Modifier::Ctrl:
        if (plain >= 'a' && plain <= 'z') return B(static_cast<std::uint8_t>(plain - 'a' + 1));
        for (const CtrlSign& sign : kCtrlSigns) {
          if (sign.key == plain) return sign.code;
        }
        return kNothing;
      case Modifier::Alt:
        return S(static_cast<std::uint8_t>(row.firstAltCode + at));
    }
  }
  return kNothing;
}

}  // namespace

std::string ExtendedKey(std::uint8_t scanCode) {
  return std::string{static_cast<char>(kKeyExtended), static_cast<char>(scanCode)};
}

std::string KeyCodes(const KeyPress& press) {
  Code code;
  if (press.key == PcKey::Typewriter) {
    code = TypewriterCode(press.character, press.modifier);
  } else {
    const Codes& codes = Named(press.key);
    switch (press.modifier) {
      case Modifier::None:
        code = codes.plain;
        break;
      case Modifier::Shift:
        code = codes.shift;
        break;
      case Modifier::Ctrl:
        code = codes.ctrl;
        break;
      case Modifier::Alt:
        code = codes.alt;
        break;
    }
  }
  switch (code.kind) {
    case Code::Kind::Byte:
      return std::string(1, static_cast<char>(code.value));
    case Code::Kind::Scan:
      return ExtendedKey(code.value);
    case Code::Kind::None:
      break;
  }
  return {};
}

}  // namespace screen
