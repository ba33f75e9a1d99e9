#include "window/pc_keys.h"

#include <array>
#include <cstdint>
#include <optional>

#include "codepage/unicode_to_cp437.h"
#include "codepage/utf8.h"

namespace window {
namespace {

// Scan codes of one key, alone and with Shift, Ctrl or Alt; 0 where the PC
// gives that key nothing.
struct ScanCodes {
  SDL_Keycode key;
  std::uint8_t plain, shift, ctrl, alt;
};

// The extended keys of the PC/AT enhanced keyboard as the BIOS reports them.
constexpr std::array<ScanCodes, 22> kExtendedKeys = {{
    {SDLK_F1, 0x3B, 0x54, 0x5E, 0x68},     {SDLK_F2, 0x3C, 0x55, 0x5F, 0x69},
    {SDLK_F3, 0x3D, 0x56, 0x60, 0x6A},     {SDLK_F4, 0x3E, 0x57, 0x61, 0x6B},
    {SDLK_F5, 0x3F, 0x58, 0x62, 0x6C},     {SDLK_F6, 0x40, 0x59, 0x63, 0x6D},
    {SDLK_F7, 0x41, 0x5A, 0x64, 0x6E},     {SDLK_F8, 0x42, 0x5B, 0x65, 0x6F},
    {SDLK_F9, 0x43, 0x5C, 0x66, 0x70},     {SDLK_F10, 0x44, 0x5D, 0x67, 0x71},
    {SDLK_F11, 0x85, 0x87, 0x89, 0x8B},    {SDLK_F12, 0x86, 0x88, 0x8A, 0x8C},
    {SDLK_HOME, 0x47, 0x47, 0x77, 0x97},   {SDLK_UP, 0x48, 0x48, 0x8D, 0x98},
    {SDLK_PAGEUP, 0x49, 0x49, 0x84, 0x99}, {SDLK_LEFT, 0x4B, 0x4B, 0x73, 0x9B},
    {SDLK_RIGHT, 0x4D, 0x4D, 0x74, 0x9D},  {SDLK_END, 0x4F, 0x4F, 0x75, 0x9F},
    {SDLK_DOWN, 0x50, 0x50, 0x91, 0xA0},   {SDLK_PAGEDOWN, 0x51, 0x51, 0x76, 0xA1},
    {SDLK_INSERT, 0x52, 0x52, 0x92, 0xA2}, {SDLK_DELETE, 0x53, 0x53, 0x93, 0xA3},
}};

// The keypad with Num Lock off: the same keys as the grey ones, apart from
// the Ctrl and Alt codes of the enhanced keyboard's own block.
constexpr std::array<std::pair<SDL_Keycode, SDL_Keycode>, 10> kKeypadWithoutNumLock = {{
    {SDLK_KP_7, SDLK_HOME},
    {SDLK_KP_8, SDLK_UP},
    {SDLK_KP_9, SDLK_PAGEUP},
    {SDLK_KP_4, SDLK_LEFT},
    {SDLK_KP_6, SDLK_RIGHT},
    {SDLK_KP_1, SDLK_END},
    {SDLK_KP_2, SDLK_DOWN},
    {SDLK_KP_3, SDLK_PAGEDOWN},
    {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_PERIOD, SDLK_DELETE},
}};

// Alt with a key of the typewriter block gives 0 and the key's own scan
// code (Alt+digits and Alt+- and Alt+= have codes of their own, 78h-83h).
std::uint8_t AltScanCode(SDL_Keycode key) {
  constexpr std::string_view kRowQ = "qwertyuiop[]";  // 10h-1Bh
  constexpr std::string_view kRowA = "asdfghjkl;'`";  // 1Eh-29h
  constexpr std::string_view kRowZ = "\\zxcvbnm,./";  // 2Bh-35h
  if (key < 0 || key > 127) return 0;
  char c = static_cast<char>(key);
  if (auto at = kRowQ.find(c); at != std::string_view::npos) return 0x10 + at;
  if (auto at = kRowA.find(c); at != std::string_view::npos) return 0x1E + at;
  if (auto at = kRowZ.find(c); at != std::string_view::npos) return 0x2B + at;
  if (c >= '1' && c <= '9') return 0x78 + (c - '1');
  if (c == '0') return 0x81;
  if (c == '-') return 0x82;
  if (c == '=') return 0x83;
  return 0;
}

// Ctrl with a key of the typewriter block: the control characters.
std::optional<std::uint8_t> CtrlCharacter(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint8_t>(key - SDLK_a + 1);
  switch (key) {
    case SDLK_LEFTBRACKET: return 0x1B;
    case SDLK_BACKSLASH: return 0x1C;
    case SDLK_RIGHTBRACKET: return 0x1D;
    case SDLK_6: return 0x1E;
    case SDLK_MINUS: return 0x1F;
    default: return std::nullopt;
  }
}

std::string Extended(std::uint8_t scanCode) {
  return scanCode == 0 ? std::string() : std::string{'\0', static_cast<char>(scanCode)};
}

bool IsTypewriterKey(SDL_Keycode key) { return key >= SDLK_SPACE && key <= SDLK_z; }

}  // namespace

std::string PcKeyOfKeyDown(SDL_Keycode key, Uint16 modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool alt = (modifiers & KMOD_ALT) != 0;
  if ((modifiers & KMOD_NUM) == 0) {
    for (const auto& [keypad, grey] : kKeypadWithoutNumLock) {
      if (key == keypad) key = grey;
    }
  }
  for (const ScanCodes& k : kExtendedKeys) {
    if (k.key != key) continue;
    return Extended(alt ? k.alt : ctrl ? k.ctrl : shift ? k.shift : k.plain);
  }
  switch (key) {
    case SDLK_ESCAPE:
      return alt ? Extended(0x01) : std::string("\x1b");
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      // Alt+Enter belongs to the window (full screen); Ctrl+Enter is LF.
      return alt ? std::string() : ctrl ? std::string("\n") : std::string("\r");
    case SDLK_BACKSPACE:
      return alt ? Extended(0x0E) : ctrl ? std::string("\x7f") : std::string("\b");
    case SDLK_TAB:
      return alt ? Extended(0xA5) : ctrl ? Extended(0x94) : shift ? Extended(0x0F)
                                                                  : std::string("\t");
    default:
      break;
  }
  if (!IsTypewriterKey(key)) return {};
  if (alt) return Extended(AltScanCode(key));
  if (ctrl) {
    if (key == SDLK_2) return Extended(0x03);  // Ctrl+2 (Ctrl+@) is NUL: 0, 03h
    if (std::optional<std::uint8_t> c = CtrlCharacter(key)) return std::string(1, char(*c));
  }
  return {};  // a character: it comes as text input
}

bool KeyDownTakesItsText(SDL_Keycode key, Uint16 modifiers) {
  return IsTypewriterKey(key) && (modifiers & (KMOD_CTRL | KMOD_ALT)) != 0 &&
         (modifiers & KMOD_MODE) == 0;
}

std::string PcBytesOfText(std::string_view utf8) {
  std::string out;
  // SDL hands over well-formed UTF-8; anything else types nothing.
  std::optional<std::u32string> characters = codepage::DecodeUtf8(utf8);
  if (!characters) return out;
  for (char32_t c : *characters) {
    if (std::optional<std::uint8_t> byte = codepage::UnicodeToCp437(c)) {
      out += static_cast<char>(*byte);
    }
  }
  return out;
}

}  // namespace window
