/*
 * Checks the translation from browser input to the bytes a PC program reads from its keyboard.
 * PcKeysOf handles one key event and PcKeysOfText handles a whole paste; both return a byte
 * string, and an empty one from PcKeysOf means the key is left to the browser. Each test walks a
 * table of inputs and expected bytes, one of them shared with the other backends.
 */
#include "web/key_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/pc_keyboard_cases.h"

namespace web {
namespace {

// An extended key is two bytes, zero and then the scan code, so Up is 00h 48h. The braces build
// the string from two chars; a C string would end at the zero. The cast is needed because codes
// such as 160 may not fit a signed char.
std::string Ext(int scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}
// An ordinary key is a single byte, either its ASCII code or its code page 437 one, such as 82h
// for e acute.
std::string Key(int code) {
  return std::string(1, static_cast<char>(code));
}

// Fields an event does not name keep their defaults, so a case lists just the modifiers held and,
// for typing keys, the character.
struct KeyCase {
  KeyEvent event;
  std::string expected;  // the bytes the BIOS puts in the type-ahead buffer
};

// Scan codes as the PC keyboard's tables give them.
const std::vector<KeyCase> kKeyCases = {
    {{.code = "ArrowUp", .key = "ArrowUp"}, Ext(72)},
    {{.code = "ArrowDown", .key = "ArrowDown"}, Ext(80)},
    {{.code = "ArrowUp", .key = "ArrowUp", .shift = true}, Ext(72)},
    {{.code = "ArrowLeft", .key = "ArrowLeft", .ctrl = true}, Ext(115)},
    {{.code = "ArrowDown", .key = "ArrowDown", .alt = true}, Ext(160)},
    {{.code = "PageUp", .key = "PageUp"}, Ext(73)},
    {{.code = "PageDown", .key = "PageDown"}, Ext(81)},
    {{.code = "Insert", .key = "Insert"}, Ext(82)},
    {{.code = "Delete", .key = "Delete"}, Ext(83)},
    {{.code = "Home", .key = "Home"}, Ext(71)},
    {{.code = "End", .key = "End"}, Ext(79)},
    {{.code = "F1", .key = "F1"}, Ext(59)},
    {{.code = "F1", .key = "F1", .shift = true}, Ext(84)},
    {{.code = "F10", .key = "F10", .ctrl = true}, Ext(103)},
    {{.code = "F11", .key = "F11"}, Ext(133)},
    {{.code = "F12", .key = "F12", .alt = true}, Ext(140)},
    // Alt before Ctrl before Shift, as the BIOS reads several.
    {{.code = "ArrowUp", .key = "ArrowUp", .shift = true, .ctrl = true, .alt = true}, Ext(152)},
    {{.code = "Enter", .key = "Enter"}, Key(13)},
    {{.code = "NumpadEnter", .key = "Enter"}, Key(13)},
    {{.code = "Enter", .key = "Enter", .ctrl = true}, Key(10)},
    {{.code = "Escape", .key = "Escape"}, Key(27)},
    {{.code = "Backspace", .key = "Backspace"}, Key(8)},
    {{.code = "Backspace", .key = "Backspace", .ctrl = true}, Key(127)},
    {{.code = "Tab", .key = "Tab"}, Key(9)},
    {{.code = "Tab", .key = "Tab", .shift = true}, Ext(15)},
    {{.code = "Tab", .key = "Tab", .ctrl = true}, Ext(148)},
    {{.code = "Comma", .key = ",", .character = U',', .alt = true}, Ext(51)},
    {{.code = "KeyA", .key = "a", .character = U'a'}, "a"},
    {{.code = "KeyA", .key = "A", .character = U'A', .shift = true}, "A"},
    {{.code = "Digit1", .key = "!", .character = U'!', .shift = true}, "!"},
    {{.code = "Space", .key = " ", .character = U' '}, " "},
    // Typed characters by their code page 437 glyph.
    {{.code = "Digit2", .key = "\xC3\xA9", .character = U'\u00E9'}, Key(0x82)},
    {{.code = "Semicolon", .key = "\xC3\xB1", .character = U'\u00F1'}, Key(0xA4)},
    // AltGr types what the layout puts there; browsers also report Ctrl+Alt.
    {{.code = "Digit0", .key = "@", .character = U'@', .ctrl = true, .alt = true, .altGraph = true},
     "@"},
    // Alt by the key's place on the keyboard, whatever it types.
    {{.code = "KeyX", .key = "x", .character = U'x', .alt = true}, Ext(45)},
    {{.code = "KeyA", .key = "\xC3\xA5", .character = U'\u00E5', .alt = true}, Ext(30)},
    {{.code = "Digit1", .key = "1", .character = U'1', .alt = true}, Ext(120)},
    {{.code = "Equal", .key = "=", .character = U'=', .alt = true}, Ext(131)},
    // Ctrl with a letter: the layout's letter (AZERTY has A where QWERTY has Q).
    {{.code = "KeyC", .key = "c", .character = U'c', .ctrl = true}, Key(3)},
    {{.code = "KeyQ", .key = "a", .character = U'a', .ctrl = true}, Key(1)},
    {{.code = "KeyZ", .key = "Z", .character = U'Z', .shift = true, .ctrl = true}, Key(26)},
    {{.code = "BracketLeft", .key = "[", .character = U'[', .ctrl = true}, Key(27)},
    {{.code = "Digit2", .key = "2", .character = U'2', .ctrl = true}, Ext(3)},
    {{.code = "Minus", .key = "-", .character = U'-', .ctrl = true}, Key(31)},
};

TEST(PcKeysOfTest, BrowserKeysGiveThePcKeyCodes) {
  for (const KeyCase& c : kKeyCases) {
    // The code and the key name are printed because several cases share a code, such as Digit2
    // with and without Ctrl.
    EXPECT_EQ(PcKeysOf(c.event), c.expected) << "code " << c.event.code << ", key " << c.event.key;
  }
}

TEST(PcKeysOfTest, GivesWhatEveryBackendGivesForThePcKeyboardsKeys) {
  for (const support::PcKeyboardCase& c : support::kPcKeyboardCases) {
    // The shared table has no character field, so it is worked out from the key's name: a one-byte
    // name such as "a" is itself the character, while a longer one such as "Enter" types none and
    // gives 0.
    const KeyEvent event{.code = c.code,
                         .key = c.key,
                         .character = c.key.size() == 1 ? static_cast<char32_t>(c.key[0]) : 0,
                         .shift = c.held.shift,
                         .ctrl = c.held.ctrl,
                         .alt = c.held.alt};
    EXPECT_EQ(PcKeysOf(event), c.pc) << c.name;
  }
}

// Keys the PC has no code for stay the browser's.
TEST(PcKeysOfTest, KeysThePcLacksAreLeftToTheBrowser) {
  // Modifiers pressed alone, locks and dead keys type nothing by themselves. Meta overrides keys
  // that otherwise have a code, such as ArrowUp. Ctrl+1 gives nothing although Ctrl+2 has a code,
  // so digits cannot be treated alike.
  const std::vector<KeyEvent> events = {
      {.code = "ShiftLeft", .key = "Shift", .shift = true},
      {.code = "ControlLeft", .key = "Control", .ctrl = true},
      {.code = "CapsLock", .key = "CapsLock"},
      {.code = "BracketLeft", .key = "Dead"},
      {.code = "KeyE", .key = "\xE2\x82\xAC", .character = U'\u20AC'},  // no euro in CP437
      {.code = "KeyV", .key = "v", .character = U'v', .ctrl = true},    // the paste, as text
      {.code = "KeyC", .key = "c", .character = U'c', .meta = true},
      {.code = "ArrowUp", .key = "ArrowUp", .meta = true},
      {.code = "Digit1", .key = "1", .character = U'1', .ctrl = true},
      {.code = "IntlBackslash", .key = "<", .character = U'<', .alt = true},
  };
  for (const KeyEvent& e : events) {
    // A non-empty result here would mean the console takes a key the browser needs; for Ctrl+V,
    // the paste would then arrive as a control code instead of as text.
    EXPECT_EQ(PcKeysOf(e), "") << "code " << e.code << ", key " << e.key;
  }
}

TEST(PcKeysOfTextTest, PastedTextBecomesTypedKeysWithOneEnterPerLineEnd) {
  // A CR LF pair counts as one line end, and a CR or LF on its own as one each: "\r\r\n" is a lone
  // CR and then a pair, so two Enters. Tab passes through, but Escape and 07h are dropped while
  // the "[Ax" between them stays. Characters outside code page 437 vanish without a substitute, so
  // the text after them moves up.
  const std::vector<std::pair<std::u32string, std::string>> cases = {
      {U"handle", "handle"},
      {U"ab\r\ncd", "ab\rcd"},
      {U"ab\ncd", "ab\rcd"},
      {U"ab\rcd", "ab\rcd"},
      {U"a\n\nb", "a\r\rb"},
      {U"a\r\r\nb", "a\r\rb"},
      {U"a\tb", "a\tb"},
      {U"\x1b[Ax\x07", "[Ax"},                // control characters are no keys
      {U"\u00E9\u20AC\u2591z", "\x82\xB0z"},  // by glyph; the euro has none
  };
  // The whole string is compared, so a dropped, doubled or reordered key fails the case.
  for (const auto& [text, keys] : cases) {
    EXPECT_EQ(PcKeysOfText(text), keys);
  }
}

}  // namespace
}  // namespace web
