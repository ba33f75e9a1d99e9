/*
 * Turns one browser key event, or a pasted text, into the bytes a PC program reads from its
 * keyboard, keeping no state between calls. PcKeysOf tries the cases in a fixed order: browser
 * shortcuts, named extended keys, the named control keys, Alt, Ctrl, and last the plain character.
 * An empty string means that the PC gets nothing. Typed and pasted characters go through the same
 * code page 437 conversion.
 */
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

// Matched against the event's `key`, not its `code`, so a keypad key counts as an arrow when the
// browser reports it as one.
constexpr std::array<std::pair<std::string_view, PcKey>, 22> kExtendedKeys{{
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
}};

// Several held modifiers count as the strongest, as the BIOS reads them.
Modifier StrongestModifier(const KeyEvent& e) {
  if (e.alt) return Modifier::Alt;
  if (e.ctrl) return Modifier::Ctrl;
  if (e.shift) return Modifier::Shift;
  return Modifier::None;
}

std::optional<PcKey> ExtendedKey(std::string_view key) {
  for (const auto& [name, pcKey] : kExtendedKeys) {
    if (name == key) return pcKey;
  }
  return std::nullopt;
}

std::string Extended(std::uint8_t scanCode) {
  // A scan code of 0 stands for no key here, so it gives no bytes rather than a pair of zeros.
  if (scanCode == 0) return {};
  return std::string{static_cast<char>(screen::kKeyExtended), static_cast<char>(scanCode)};
}

std::string Byte(std::uint8_t b) {
  return std::string(1, static_cast<char>(b));
}

// The physical key's character on the PC's US layout, for Alt and Ctrl,
// which the BIOS reads by key position.
std::optional<char> PhysicalCharacter(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key")) return static_cast<char>(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.starts_with("Digit")) return code[5];
  if (code == "Minus") return '-';
  if (code == "Equal") return '=';
  if (code == "BracketLeft") return '[';
  if (code == "BracketRight") return ']';
  if (code == "Backslash") return '\\';
  return std::nullopt;
}

// Ctrl with a key: the letters give 1-26, a few punctuation keys the other
// control codes, Ctrl-2 the NUL key.
std::string CtrlKey(const KeyEvent& e) {
  std::optional<char> c = PhysicalCharacter(e.code);
  // Setting bit 20h folds A-Z onto a-z, and a named key's character 0 becomes 20h, outside the
  // range. The typed letter wins over the position: on a French layout the KeyQ key types `a`, so
  // Ctrl with it gives 1, not 17. Without a typed Latin letter, the physical key decides.
  if (char32_t typed = e.character | 0x20; typed >= U'a' && typed <= U'z') {
    c = static_cast<char>(typed);  // the letter the layout puts there
  }
  if (!c) return {};
  if (*c >= 'a' && *c <= 'z') return Byte(static_cast<std::uint8_t>(*c - 'a' + 1));
  switch (*c) {
    case '[':
      return Byte(27);
    case '\\':
      return Byte(28);
    case ']':
      return Byte(29);
    case '6':
      return Byte(30);
    case '-':
      return Byte(31);
    case '2':
      return Extended(screen::kScanCtrlAt);
    default:
      return {};
  }
}

}  // namespace

std::string PcKeysOf(const KeyEvent& e) {
  if (e.meta) return {};
  // Browsers may report AltGr as Ctrl and Alt held together. Taking it as no modifier lets an `@`
  // typed with AltGr reach the character case below instead of the Alt one.
  const Modifier modifier = e.altGraph ? Modifier::None : StrongestModifier(e);
  if (std::optional<PcKey> key = ExtendedKey(e.key)) {
    return Extended(screen::ScanCode(*key, modifier));
  }
  if (e.key == "Enter") return Byte(modifier == Modifier::Ctrl ? 10 : screen::kKeyEnter);
  if (e.key == "Escape") return Byte(screen::kKeyEsc);
  if (e.key == "Backspace") return Byte(modifier == Modifier::Ctrl ? 127 : screen::kKeyBackspace);
  if (e.key == "Tab") {
    if (modifier == Modifier::Shift) return Extended(screen::kScanShiftTab);
    return modifier == Modifier::None ? Byte(9) : std::string{};
  }
  // Must come before the plain character case, since an Alt key event can carry a character too.
  // Keys that PhysicalCharacter doesn't know, such as the comma, give nothing.
  if (modifier == Modifier::Alt) {
    std::optional<char> c = PhysicalCharacter(e.code);
    return c ? Extended(screen::AltScanCode(*c)) : std::string{};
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
