#include "web/key_events.h"

#include <array>
#include <optional>
#include <utility>

#include "codepage/unicode_to_cp437.h"
#include "screen/key_codes.h"

namespace web {
namespace {

using screen::Modifier;
using screen::PcKey;

// The keys that are no typewriter keys, by the name the browser gives what
// they mean (the keypad with Num Lock off means the grey keys).
constexpr std::array<std::pair<std::string_view, PcKey>, 26> kNamedKeys{{
    {"ArrowUp", PcKey::Up},     {"ArrowDown", PcKey::Down},
    {"ArrowLeft", PcKey::Left}, {"ArrowRight", PcKey::Right},
    {"PageUp", PcKey::PgUp},    {"PageDown", PcKey::PgDn},
    {"Insert", PcKey::Ins},     {"Delete", PcKey::Del},
    {"Home", PcKey::Home},      {"End", PcKey::End},
    {"F1", PcKey::F1},          {"F2", PcKey::F2},
    {"F3", PcKey::F3},          {"F4", PcKey::F4},
    {"F5", PcKey::F5},          {"F6", PcKey::F6},
    {"F7", PcKey::F7},          {"F8", PcKey::F8},
    {"F9", PcKey::F9},          {"F10", PcKey::F10},
    {"F11", PcKey::F11},        {"F12", PcKey::F12},
    {"Escape", PcKey::Esc},     {"Backspace", PcKey::Backspace},
    {"Tab", PcKey::Tab},        {"Enter", PcKey::Enter},
}};

// The typewriter keys other than letters and digits, by their physical name.
constexpr std::array<std::pair<std::string_view, char>, 12> kSignKeys{{
    {"Minus", '-'},
    {"Equal", '='},
    {"BracketLeft", '['},
    {"BracketRight", ']'},
    {"Backslash", '\\'},
    {"Semicolon", ';'},
    {"Quote", '\''},
    {"Backquote", '`'},
    {"Comma", ','},
    {"Period", '.'},
    {"Slash", '/'},
    {"Space", ' '},
}};

// Several held modifiers count as the strongest, as the BIOS reads them.
Modifier StrongestModifier(const KeyEvent& e) {
  if (e.alt) return Modifier::Alt;
  if (e.ctrl) return Modifier::Ctrl;
  if (e.shift) return Modifier::Shift;
  return Modifier::None;
}

std::optional<PcKey> NamedKey(std::string_view key) {
  for (const auto& [name, pcKey] : kNamedKeys) {
    if (name == key) return pcKey;
  }
  return std::nullopt;
}

std::string Byte(std::uint8_t b) {
  return std::string(1, static_cast<char>(b));
}

// The physical key's character on the PC's US layout, for Alt and Ctrl,
// which the BIOS reads by key position.
std::optional<char> PhysicalCharacter(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key")) return static_cast<char>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.starts_with("Digit")) return code[5];
  for (const auto& [name, c] : kSignKeys) {
    if (name == code) return c;
  }
  return std::nullopt;
}

std::string TypewriterKey(char c, Modifier modifier) {
  return screen::KeyCodes({.key = PcKey::Typewriter, .character = c, .modifier = modifier});
}

// Ctrl with a key: the letter the layout puts there (AZERTY has A where
// QWERTY has Q), any other key by its place.
std::string CtrlKey(const KeyEvent& e) {
  std::optional<char> c = PhysicalCharacter(e.code);
  if (char32_t typed = e.character | 0x20; typed >= U'a' && typed <= U'z') {
    c = static_cast<char>(typed);
  }
  return c ? TypewriterKey(*c, Modifier::Ctrl) : std::string{};
}

}  // namespace

std::string PcKeysOf(const KeyEvent& e) {
  if (e.meta) return {};
  const Modifier modifier = e.altGraph ? Modifier::None : StrongestModifier(e);
  if (std::optional<PcKey> key = NamedKey(e.key)) {
    return screen::KeyCodes({.key = *key, .modifier = modifier});
  }
  if (modifier == Modifier::Alt) {
    std::optional<char> c = PhysicalCharacter(e.code);
    return c ? TypewriterKey(*c, Modifier::Alt) : std::string{};
  }
  if (modifier == Modifier::Ctrl) {
    // Ctrl-V stays the browser's: it pastes, and the paste comes as keys.
    if (e.code == "KeyV") return {};
    return CtrlKey(e);
  }
  if (e.character != 0) {
    if (std::optional<std::uint8_t> b = codepage::UnicodeToCp437(e.character)) return Byte(*b);
  }
  return {};
}

std::string PcKeysOfText(std::span<const char32_t> text) {
  std::string keys;
  // True just after a CR, so that the LF of a CR LF pair adds no second Enter. For CR LF LF, the
  // CR gives one Enter, the first LF none, and the second LF another.
  bool afterCr = false;
  for (char32_t c : text) {
    bool cr = c == U'\r';
    if (cr) {
      keys += static_cast<char>(screen::kKeyEnter);
    } else if (c == U'\n') {
      if (!afterCr) keys += static_cast<char>(screen::kKeyEnter);
    } else if (c == U'\t') {
      keys += '\t';
    } else if (std::optional<std::uint8_t> b = codepage::UnicodeToCp437(c)) {
      keys += static_cast<char>(*b);
    }
    afterCr = cr;
  }
  return keys;
}

}  // namespace web
