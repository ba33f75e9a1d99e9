#include "screen/key_codes.h"

#include <cctype>

namespace screen {
namespace {

struct Codes {
  std::uint8_t plain, shift, ctrl, alt;
};

// Indexed by PcKey. The grey keys give the same code with Shift; F11, F12
// and the Ctrl and Alt variants of the grey keys are the enhanced keyboard's.
constexpr Codes kCodes[] = {
    {72, 72, 141, 152},  // Up
    {80, 80, 145, 160},  // Down
    {75, 75, 115, 155},  // Left
    {77, 77, 116, 157},  // Right
    {73, 73, 132, 153},  // PgUp
    {81, 81, 118, 161},  // PgDn
    {82, 82, 146, 162},  // Ins
    {83, 83, 147, 163},  // Del
    {71, 71, 119, 151},  // Home
    {79, 79, 117, 159},  // End
    {59, 84, 94, 104},   // F1
    {60, 85, 95, 105},    {61, 86, 96, 106},  {62, 87, 97, 107},
    {63, 88, 98, 108},    {64, 89, 99, 109},  {65, 90, 100, 110},
    {66, 91, 101, 111},   {67, 92, 102, 112}, {68, 93, 103, 113},  // F10
    {133, 135, 137, 139},                                          // F11
    {134, 136, 138, 140},                                          // F12
};

// The letter rows of the PC keyboard start at these scan codes.
constexpr const char* kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr std::uint8_t kLetterRowStart[] = {16, 30, 44};

}  // namespace

std::uint8_t ScanCode(PcKey key, Modifier modifier) {
  const Codes& c = kCodes[static_cast<int>(key)];
  switch (modifier) {
    case Modifier::None:
      return c.plain;
    case Modifier::Shift:
      return c.shift;
    case Modifier::Ctrl:
      return c.ctrl;
    case Modifier::Alt:
      return c.alt;
  }
  return 0;
}

std::uint8_t AltScanCode(char key) {
  if (key >= '1' && key <= '9') return static_cast<std::uint8_t>(120 + (key - '1'));
  if (key == '0') return 129;
  if (key == '-') return 130;
  if (key == '=') return 131;
  char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; kLetterRows[row][i] != '\0'; ++i) {
      if (kLetterRows[row][i] == lower) return static_cast<std::uint8_t>(kLetterRowStart[row] + i);
    }
  }
  return 0;
}

}  // namespace screen
