#pragma once

// The PC keyboard codes, as NextKey returns them: plain keys as one byte,
// extended keys as 0 and then the BIOS scan code. The one table of them,
// for the programs that act on keys and the backends that make them.

#include <cstdint>

namespace screen {

inline constexpr std::uint8_t kKeyExtended = 0;  // the scan code comes next
inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyEsc = 27;

inline constexpr std::uint8_t kScanCtrlAt = 3;  // Ctrl-@ (Ctrl-2): the NUL key
inline constexpr std::uint8_t kScanShiftTab = 15;
inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanPgUp = 73;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanPgDn = 81;
inline constexpr std::uint8_t kScanIns = 82;

// The keys that have a scan code of their own with each modifier.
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
};

// Several held modifiers count as the strongest one, as the BIOS reads them:
// Alt before Ctrl before Shift.
enum class Modifier { None, Shift, Ctrl, Alt };

// 0 when the PC keyboard has no code for the combination.
std::uint8_t ScanCode(PcKey key, Modifier modifier);

// Alt with a letter (either case), a digit, '-' or '='; 0 for other keys.
std::uint8_t AltScanCode(char key);

}  // namespace screen
