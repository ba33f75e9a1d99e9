#pragma once

// The BIOS scan codes (the byte after 0 in the key stream) of the keys that
// terminals send as escape sequences, alone and with one modifier.

#include <cstdint>

namespace terminal {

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

inline constexpr std::uint8_t kScanShiftTab = 15;
inline constexpr std::uint8_t kScanCtrlAt = 3;  // Ctrl-@ (Ctrl-2): the NUL key

}  // namespace terminal
