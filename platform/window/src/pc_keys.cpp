#include "window/pc_keys.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "codepage/unicode_to_cp437.h"
#include "codepage/utf8.h"
#include "screen/key_codes.h"

namespace window {
namespace {

using screen::Modifier;
using screen::PcKey;

// The keys that are no typewriter keys, by the PC key they are.
constexpr std::array<std::pair<SDL_Keycode, PcKey>, 27> kNamedKeys = {{
    {SDLK_F1, PcKey::F1},      {SDLK_F2, PcKey::F2},         {SDLK_F3, PcKey::F3},
    {SDLK_F4, PcKey::F4},      {SDLK_F5, PcKey::F5},         {SDLK_F6, PcKey::F6},
    {SDLK_F7, PcKey::F7},      {SDLK_F8, PcKey::F8},         {SDLK_F9, PcKey::F9},
    {SDLK_F10, PcKey::F10},    {SDLK_F11, PcKey::F11},       {SDLK_F12, PcKey::F12},
    {SDLK_HOME, PcKey::Home},  {SDLK_UP, PcKey::Up},         {SDLK_PAGEUP, PcKey::PgUp},
    {SDLK_LEFT, PcKey::Left},  {SDLK_RIGHT, PcKey::Right},   {SDLK_END, PcKey::End},
    {SDLK_DOWN, PcKey::Down},  {SDLK_PAGEDOWN, PcKey::PgDn}, {SDLK_INSERT, PcKey::Ins},
    {SDLK_DELETE, PcKey::Del}, {SDLK_ESCAPE, PcKey::Esc},    {SDLK_BACKSPACE, PcKey::Backspace},
    {SDLK_TAB, PcKey::Tab},    {SDLK_RETURN, PcKey::Enter},  {SDLK_KP_ENTER, PcKey::Enter},
}};

// The keypad with Num Lock off: the same keys as the grey ones.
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

// Several held modifiers count as the strongest, as the BIOS reads them.
Modifier StrongestModifier(Uint16 modifiers) {
  if ((modifiers & KMOD_ALT) != 0) return Modifier::Alt;
  if ((modifiers & KMOD_CTRL) != 0) return Modifier::Ctrl;
  if ((modifiers & KMOD_SHIFT) != 0) return Modifier::Shift;
  return Modifier::None;
}

bool IsTypewriterKey(SDL_Keycode key) {
  return key >= SDLK_SPACE && key <= SDLK_z;
}

}  // namespace

std::string PcKeyOfKeyDown(SDL_Keycode key, Uint16 modifiers) {
  const Modifier modifier = StrongestModifier(modifiers);
  if ((modifiers & KMOD_NUM) == 0) {
    for (const auto& [keypad, grey] : kKeypadWithoutNumLock) {
      if (key == keypad) key = grey;
    }
  }
  // Alt+Enter belongs to the window (full screen).
  if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && modifier == Modifier::Alt) return {};
  for (const auto& [sdlKey, pcKey] : kNamedKeys) {
    if (sdlKey == key) return screen::KeyCodes({.key = pcKey, .modifier = modifier});
  }
  // Alone or with Shift a typewriter key types a character, which comes as
  // text input, in the user's layout.
  if (!IsTypewriterKey(key) || modifier == Modifier::None || modifier == Modifier::Shift) return {};
  return screen::KeyCodes(
      {.key = PcKey::Typewriter, .character = static_cast<char>(key), .modifier = modifier});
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
