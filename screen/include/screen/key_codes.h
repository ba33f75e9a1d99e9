#pragma once

// The PC keyboard codes, as NextKey returns them: plain keys as one byte,
// extended keys as 0 and then the BIOS scan code. The one table of what
// every key of the enhanced keyboard gives alone and with Shift, Ctrl or
// Alt, for the programs that act on keys and the backends that make them:
// a backend names the key and its modifier, the table gives the bytes.

#include <cstdint>
#include <string>

namespace screen {

inline constexpr std::uint8_t kKeyExtended = 0;  // the scan code comes next
inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyTab = 9;
inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyEsc = 27;

// The scan codes the programs act on (the same as the table's).
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanPgUp = 73;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanPgDn = 81;
inline constexpr std::uint8_t kScanIns = 82;

enum class PcKey {
  Up,
  Down,
  Left,
  Right,
  PgUp,
  PgDn,
  Ins,
  Del,
  Home,
  End,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Esc,
  Backspace,
  Tab,
  Enter,
  Typewriter,  // a key of the typewriter block: letters, digits, signs, space
};

// Several held modifiers count as the strongest one, as the BIOS reads them:
// Alt before Ctrl before Shift.
enum class Modifier { None, Shift, Ctrl, Alt };

// One key pressed with its modifier. A typewriter key is named by a
// character it types on the US layout, plain or shifted ('a' or 'A', '1' or
// '!', '[' or '{'): the BIOS reads Ctrl and Alt by the key, not by what the
// layout makes of it.
struct KeyPress {
  PcKey key = PcKey::Typewriter;
  char character = 0;  // a Typewriter key's character
  Modifier modifier = Modifier::None;
};

// The bytes NextKey gives for the key. Empty when the PC keyboard gives
// nothing for the combination (Ctrl with a digit, a character that no key
// types on the US layout).
std::string KeyCodes(const KeyPress& press);

// The extended key with this scan code: kKeyExtended, then the code.
std::string ExtendedKey(std::uint8_t scanCode);

}  // namespace screen
