/*
 * Checks how SDL keyboard input becomes the bytes a PC program reads. A press goes through
 * PcKeyOfKeyDown with its modifiers, while plain characters come later as text through
 * PcBytesOfText. KeyDownTakesItsText ties the two together: it tells which presses have already
 * given their key, so that their text does not count again. The key codes are checked against a
 * table here and against cases shared with the other backends.
 */
#include "window/pc_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "support/pc_keyboard_cases.h"

namespace window {
namespace {

// An extended key is two bytes, a zero and then the code, so Up is 00 48. The braces build the
// string from single characters; a plain C string would end at the leading zero.
std::string Ext(int scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

// One press and the bytes it must give. An empty `pc` means that the press itself gives nothing.
struct KeyCase {
  SDL_Keycode key;
  Uint16 modifiers;
  std::string pc;
};

TEST(PcKeyOfKeyDown, GivesThePcKeyCodesOfTheEnhancedKeyboard) {
  const Uint16 num = KMOD_NUM;
  // The same key has a different code under each modifier: F1 is 3B alone, 54 with Shift, 5E with
  // Ctrl and 68 with Alt. Left and right modifier keys are mixed in the rows because either side
  // has to count.
  const KeyCase cases[] = {
      {SDLK_UP, 0, Ext(0x48)},
      {SDLK_DOWN, 0, Ext(0x50)},
      {SDLK_LEFT, 0, Ext(0x4B)},
      {SDLK_RIGHT, 0, Ext(0x4D)},
      {SDLK_PAGEUP, 0, Ext(0x49)},
      {SDLK_PAGEDOWN, 0, Ext(0x51)},
      {SDLK_HOME, 0, Ext(0x47)},
      {SDLK_END, 0, Ext(0x4F)},
      {SDLK_INSERT, 0, Ext(0x52)},
      {SDLK_DELETE, 0, Ext(0x53)},
      {SDLK_F1, 0, Ext(0x3B)},
      {SDLK_F10, 0, Ext(0x44)},
      {SDLK_F11, 0, Ext(0x85)},
      {SDLK_F12, 0, Ext(0x86)},
      {SDLK_F1, KMOD_LSHIFT, Ext(0x54)},
      {SDLK_F1, KMOD_RCTRL, Ext(0x5E)},
      {SDLK_F1, KMOD_LALT, Ext(0x68)},
      {SDLK_F12, KMOD_LSHIFT, Ext(0x88)},
      {SDLK_F12, KMOD_LCTRL, Ext(0x8A)},
      {SDLK_F12, KMOD_LALT, Ext(0x8C)},
      {SDLK_UP, KMOD_LSHIFT, Ext(0x48)},  // Shift leaves the grey keys alone
      {SDLK_UP, KMOD_LCTRL, Ext(0x8D)},
      {SDLK_LEFT, KMOD_LCTRL, Ext(0x73)},
      {SDLK_PAGEDOWN, KMOD_LCTRL, Ext(0x76)},
      {SDLK_HOME, KMOD_LCTRL, Ext(0x77)},
      {SDLK_DELETE, KMOD_LCTRL, Ext(0x93)},
      {SDLK_DOWN, KMOD_LALT, Ext(0xA0)},
      {SDLK_INSERT, KMOD_LALT, Ext(0xA2)},
      {SDLK_KP_8, 0, Ext(0x48)},  // the keypad with Num Lock off
      {SDLK_KP_3, 0, Ext(0x51)},
      {SDLK_KP_PERIOD, 0, Ext(0x53)},
      {SDLK_KP_8, num, ""},  // with Num Lock: the digit comes as text
      {SDLK_ESCAPE, 0, "\x1b"},
      {SDLK_ESCAPE, KMOD_LALT, Ext(0x01)},
      {SDLK_RETURN, 0, "\r"},
      {SDLK_KP_ENTER, num, "\r"},
      {SDLK_RETURN, KMOD_LCTRL, "\n"},
      {SDLK_RETURN, KMOD_LALT, ""},  // the window's full-screen key
      {SDLK_BACKSPACE, 0, "\b"},
      {SDLK_BACKSPACE, KMOD_LCTRL, "\x7f"},
      {SDLK_BACKSPACE, KMOD_LALT, Ext(0x0E)},
      {SDLK_TAB, 0, "\t"},
      {SDLK_TAB, KMOD_LSHIFT, Ext(0x0F)},
      {SDLK_a, KMOD_LALT, Ext(0x1E)},
      {SDLK_q, KMOD_RALT, Ext(0x10)},
      {SDLK_m, KMOD_LALT, Ext(0x32)},
      {SDLK_z, KMOD_LALT, Ext(0x2C)},
      {SDLK_1, KMOD_LALT, Ext(0x78)},
      {SDLK_0, KMOD_LALT, Ext(0x81)},
      {SDLK_EQUALS, KMOD_LALT, Ext(0x83)},
      {SDLK_a, KMOD_LCTRL, "\x01"},
      {SDLK_c, KMOD_LCTRL, "\x03"},
      {SDLK_z, KMOD_RCTRL, "\x1a"},
      {SDLK_LEFTBRACKET, KMOD_LCTRL, "\x1b"},
      {SDLK_2, KMOD_LCTRL, Ext(0x03)},
      {SDLK_a, 0, ""},  // characters come as text input
      {SDLK_a, KMOD_LSHIFT, ""},
      {SDLK_SPACE, 0, ""},
      {SDLK_LSHIFT, KMOD_LSHIFT, ""},  // keys the PC keeps to itself
      {SDLK_CAPSLOCK, 0, ""},
      {SDLK_PRINTSCREEN, 0, ""},
  };
  for (const KeyCase& c : cases) {
    // Both sides are std::string, so the leading zero byte and the length are compared too. The
    // message gives the modifiers in hexadecimal, as bits of SDL's mask.
    EXPECT_EQ(PcKeyOfKeyDown(c.key, c.modifiers), c.pc)
        << SDL_GetKeyName(c.key) << " modifiers " << std::hex << c.modifiers;
  }
}

// The SDL key of a physical key as a browser names it.
SDL_Keycode SdlKeyOf(std::string_view code) {
  // SDL's letter keycodes are the lower-case ASCII letters in a row, so "KeyC" gives SDLK_a + 2,
  // which is SDLK_c. The length test makes sure that exactly one character follows the prefix
  // before it is read.
  if (code.size() == 4 && code.starts_with("Key")) return SDLK_a + (code[3] - 'A');
  // The digits work the same way: "Digit7" gives SDLK_0 + 7. The keypad's digits have names and
  // keycodes of their own and are found in the table below.
  if (code.size() == 6 && code.starts_with("Digit")) return SDLK_0 + (code[5] - '0');
  static constexpr std::pair<std::string_view, SDL_Keycode> kKeys[] = {
      {"BracketLeft", SDLK_LEFTBRACKET},
      {"BracketRight", SDLK_RIGHTBRACKET},
      {"Semicolon", SDLK_SEMICOLON},
      {"Quote", SDLK_QUOTE},
      {"Backquote", SDLK_BACKQUOTE},
      {"Backslash", SDLK_BACKSLASH},
      {"Comma", SDLK_COMMA},
      {"Period", SDLK_PERIOD},
      {"Slash", SDLK_SLASH},
      {"Minus", SDLK_MINUS},
      {"Equal", SDLK_EQUALS},
      {"Escape", SDLK_ESCAPE},
      {"Backspace", SDLK_BACKSPACE},
      {"Tab", SDLK_TAB},
      {"Enter", SDLK_RETURN},
      {"F1", SDLK_F1},
      {"F2", SDLK_F2},
      {"F3", SDLK_F3},
      {"F4", SDLK_F4},
      {"F5", SDLK_F5},
      {"F6", SDLK_F6},
      {"F7", SDLK_F7},
      {"F8", SDLK_F8},
      {"F9", SDLK_F9},
      {"F10", SDLK_F10},
      {"F11", SDLK_F11},
      {"F12", SDLK_F12},
      {"Insert", SDLK_INSERT},
      {"Delete", SDLK_DELETE},
      {"Home", SDLK_HOME},
      {"End", SDLK_END},
      {"PageUp", SDLK_PAGEUP},
      {"PageDown", SDLK_PAGEDOWN},
      {"ArrowUp", SDLK_UP},
      {"ArrowDown", SDLK_DOWN},
      {"ArrowLeft", SDLK_LEFT},
      {"ArrowRight", SDLK_RIGHT},
      {"Numpad0", SDLK_KP_0},
      {"Numpad1", SDLK_KP_1},
      {"Numpad2", SDLK_KP_2},
      {"Numpad3", SDLK_KP_3},
      {"Numpad4", SDLK_KP_4},
      {"Numpad5", SDLK_KP_5},
      {"Numpad6", SDLK_KP_6},
      {"Numpad7", SDLK_KP_7},
      {"Numpad8", SDLK_KP_8},
      {"Numpad9", SDLK_KP_9},
      {"NumpadDecimal", SDLK_KP_PERIOD},
      {"NumpadEnter", SDLK_KP_ENTER},
  };
  for (const auto& [name, key] : kKeys) {
    if (name == code) return key;
  }
  // A name without an entry fails the test but does not stop it. ADD_FAILURE can be used in a
  // function that returns a value, which the fatal ASSERT macros cannot.
  ADD_FAILURE() << "no SDL key for " << code;
  return SDLK_UNKNOWN;
}

// Num Lock is off: the keypad's rows are its grey keys.
TEST(PcKeyOfKeyDown, GivesWhatEveryBackendGivesForThePcKeyboardsKeys) {
  for (const support::PcKeyboardCase& c : support::kPcKeyboardCases) {
    // A case says only whether Shift, Ctrl or Alt is held, so the left key's bit stands for each.
    // Ctrl and Alt together would give KMOD_LCTRL | KMOD_LALT.
    Uint16 modifiers = (c.held.shift ? KMOD_LSHIFT : 0) | (c.held.ctrl ? KMOD_LCTRL : 0) |
                       (c.held.alt ? KMOD_LALT : 0);
    EXPECT_EQ(PcKeyOfKeyDown(SdlKeyOf(c.code), modifiers), c.pc) << c.name;
  }
}

TEST(KeyDownTakesItsText, OnlyLettersAndSignsWithCtrlOrAlt) {
  // Alt+A already gives the extended code 1E on its press; an "a" taken from the text as well
  // would be a second key.
  EXPECT_TRUE(KeyDownTakesItsText(SDLK_a, KMOD_LALT));
  EXPECT_TRUE(KeyDownTakesItsText(SDLK_x, KMOD_LCTRL));
  EXPECT_TRUE(KeyDownTakesItsText(SDLK_1, KMOD_RALT));
  // Without Ctrl or Alt the press gives no bytes, so the text is the only source of the character
  // and must be kept.
  EXPECT_FALSE(KeyDownTakesItsText(SDLK_a, 0));
  EXPECT_FALSE(KeyDownTakesItsText(SDLK_a, KMOD_LSHIFT));
  EXPECT_FALSE(KeyDownTakesItsText(SDLK_UP, KMOD_LALT));
  // AltGr typing a character of its own (KMOD_MODE) keeps its text.
  EXPECT_FALSE(KeyDownTakesItsText(SDLK_q, KMOD_RALT | KMOD_MODE));
}

// Typed text in UTF-8 and the code page 437 bytes it must become, one byte for each character that
// the code page has.
struct TextCase {
  const char* utf8;
  std::string cp437;
};

TEST(PcBytesOfText, MapsTypedTextThroughCodePage437) {
  // A character that cannot be mapped is dropped and its neighbours stay, so "a€b" becomes "ab".
  // That literal is split before the b because a hex escape takes in every hex digit after it, and
  // b is one.
  const TextCase cases[] = {
      {"zork", "zork"},
      {"ann smith", "ann smith"},
      {"\xc3\xa9", "\x82"},              // é
      {"\xc3\xbc\xc3\x9f", "\x81\xe1"},  // üß
      {"\xe2\x96\x91", "\xb0"},          // ░
      {"a\xe2\x82\xac"
       "b",
       "ab"},                    // € is not in code page 437
      {"\xf0\x9f\x98\x80", ""},  // nor an emoji
      {"\x7f", ""},              // nor a control character
      {"\xc3", ""},              // cut short
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(PcBytesOfText(c.utf8), c.cp437) << c.utf8;
  }
}

}  // namespace
}  // namespace window
