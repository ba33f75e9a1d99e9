/*
 * Holds test data only: a table fixed at compile time, with no functions and no state that
 * changes. Each row describes one key press in two ways, as a browser's names plus the modifiers
 * held and as a terminal's bytes, and gives one expected answer for both. A test walks the table,
 * turns the form it needs into its backend's own input and compares what NextKey gives with the
 * row's last field. Since the answer is shared, changing a row changes what is asked of every
 * backend that is tested against it.
 */
#pragma once

// One list of PC keys that every backend must give alike: each key as a
// browser names it (which the window's and the terminal's tests turn into
// their own events), the bytes xterm sends for it, and what NextKey must
// return, written out from the enhanced keyboard's BIOS tables.

#include <optional>
#include <string_view>

namespace support {

using namespace std::string_view_literals;

// The modifiers down during a press, kept apart from the key itself. The type can express
// combinations, but the rows below use at most one modifier each. In xterm's sequences the same
// state is a number, 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl, so the rows with such a
// parameter carry 2, 3 or 5.
struct Held {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};
// The empty braces leave all three flags at their default of false. These constants are inline so
// that each source file including the header shares one object.
inline constexpr Held kAlone{};
// A designated initializer sets just the named flag and leaves the others false; one naming
// several flags must follow the order of declaration. Shift changes the expected answer for Tab
// and the function keys, but not for Esc, Backspace, Enter or the grey keys.
inline constexpr Held kShift{.shift = true};
// With a letter, Ctrl keeps the low five bits of its code: 'a' is 61h, so Ctrl-A is 01h, and 'z'
// is 7Ah, so Ctrl-Z is 1Ah. Keys without such a character take a code of their own, as Ctrl-F1
// does with 0 and 5Eh.
inline constexpr Held kCtrl{.ctrl = true};
// Each Alt row expects two bytes, 0 and a code, even for Esc and Backspace, whose other rows
// expect a single byte. On the terminal side Alt puts an ESC before a typewriter key's byte, while
// function and grey keys carry it as parameter 3.
inline constexpr Held kAlt{.alt = true};

// The rows fill this aggregate by position, and several neighbouring fields have the same type, so
// swapped or inserted fields can still compile and silently shift the meaning of a row. The views
// own nothing; they point at string literals, which live as long as the program.
struct PcKeyboardCase {
  // Says which row failed, since several rows can share a key or an answer.
  std::string_view name;  // for failure messages
  // Tells keys apart that mean the same: Home and keypad 7 both have the key "Home", but their
  // codes are "Home" and "Numpad7".
  std::string_view code;  // the physical key, as KeyboardEvent.code names it
  // The meaning without the modifier, which `held` gives separately: Alt-Q has "q" here, not "Q".
  // Keys that type no character have a name instead, such as "ArrowUp".
  std::string_view key;   // what it means on the US layout, as KeyboardEvent.key
  // Must agree with the modifier coded in `xterm`: Ctrl-Up has kCtrl here and the 5 in ESC [1;5A
  // there.
  Held held;
  // What xterm sends (with CSI u key reports where plain xterm sends the
  // same as for another key); nothing where no terminal tells the key apart.
  std::optional<std::string_view> xterm;
  // Empty where the press must give no key, as for Ctrl-1 and keypad 5. An answer beginning with 0
  // needs the sv suffix: "\0\x1a"sv is two bytes long, but without the suffix the view would end
  // at the NUL, come out empty and so read as no key at all.
  std::string_view pc;  // NextKey's bytes: one, or 0 and the scan code
};

// Not the same as an empty string: the optional holds no value, so a test has to check for one
// before reading the bytes. The rows for Alt-[ and Alt-] use it, and their browser names and
// expected answer still apply.
inline constexpr std::optional<std::string_view> kNoTerminal = std::nullopt;

// Rows with the same xterm bytes must expect the same answer, because a terminal cannot tell them
// apart: Esc, Shift-Esc and Ctrl-[ all send 1Bh and all expect 1Bh. Some literals are split
// because a hex escape takes in every hex digit after it; "\x1ba" would be one escape, 1BAh,
// whereas "\x1b" "a" is ESC and then a. F1 to F10 count up from 3Bh, 54h, 5Eh and 68h (alone,
// Shift, Ctrl, Alt), so Shift-F10 is 54h + 9 = 5Dh; F11 and F12 lie outside those runs, from 85h
// on.
inline constexpr PcKeyboardCase kPcKeyboardCases[] = {
    // Alt with the typewriter block: 0 and the key's own scan code.
    {"Alt-[", "BracketLeft", "[", kAlt, kNoTerminal /* ESC [ begins a CSI */, "\0\x1a"sv},
    {"Alt-]", "BracketRight", "]", kAlt, kNoTerminal /* ESC ] begins an OSC */, "\0\x1b"sv},
    {"Alt-;", "Semicolon", ";", kAlt, "\x1b;", "\0\x27"sv},
    {"Alt-'", "Quote", "'", kAlt, "\x1b'", "\0\x28"sv},
    {"Alt-`", "Backquote", "`", kAlt, "\x1b`", "\0\x29"sv},
    {"Alt-\\", "Backslash", "\\", kAlt, "\x1b\\", "\0\x2b"sv},
    {"Alt-,", "Comma", ",", kAlt, "\x1b,", "\0\x33"sv},
    {"Alt-.", "Period", ".", kAlt, "\x1b.", "\0\x34"sv},
    {"Alt-/", "Slash", "/", kAlt, "\x1b/", "\0\x35"sv},
    {"Alt-Q", "KeyQ", "q", kAlt, "\x1bq", "\0\x10"sv},
    {"Alt-P", "KeyP", "p", kAlt, "\x1bp", "\0\x19"sv},
    {"Alt-A", "KeyA", "a", kAlt,
     "\x1b"
     "a",
     "\0\x1e"sv},
    {"Alt-L", "KeyL", "l", kAlt, "\x1bl", "\0\x26"sv},
    {"Alt-Z", "KeyZ", "z", kAlt, "\x1bz", "\0\x2c"sv},
    {"Alt-M", "KeyM", "m", kAlt, "\x1bm", "\0\x32"sv},
    // Alt with the digit row has codes of its own.
    {"Alt-1", "Digit1", "1", kAlt,
     "\x1b"
     "1",
     "\0\x78"sv},
    {"Alt-9", "Digit9", "9", kAlt,
     "\x1b"
     "9",
     "\0\x80"sv},
    {"Alt-0", "Digit0", "0", kAlt,
     "\x1b"
     "0",
     "\0\x81"sv},
    {"Alt--", "Minus", "-", kAlt, "\x1b-", "\0\x82"sv},
    {"Alt-=", "Equal", "=", kAlt, "\x1b=", "\0\x83"sv},

    // Ctrl with the typewriter block: the control characters.
    {"Ctrl-A", "KeyA", "a", kCtrl, "\x01", "\x01"},
    {"Ctrl-Z", "KeyZ", "z", kCtrl, "\x1a", "\x1a"},
    {"Ctrl-[", "BracketLeft", "[", kCtrl, "\x1b", "\x1b"},
    {"Ctrl-\\", "Backslash", "\\", kCtrl, "\x1c", "\x1c"},
    {"Ctrl-]", "BracketRight", "]", kCtrl, "\x1d", "\x1d"},
    {"Ctrl-6", "Digit6", "6", kCtrl, "\x1e", "\x1e"},
    {"Ctrl--", "Minus", "-", kCtrl, "\x1f", "\x1f"},
    {"Ctrl-2 is the NUL key", "Digit2", "2", kCtrl, "\0"sv, "\0\x03"sv},
    {"Ctrl-1 has none", "Digit1", "1", kCtrl, "\x1b[49;5u", ""},

    // Esc, Backspace, Tab and Enter with each modifier.
    {"Esc", "Escape", "Escape", kAlone, "\x1b", "\x1b"},
    {"Shift-Esc", "Escape", "Escape", kShift, "\x1b", "\x1b"},
    {"Ctrl-Esc", "Escape", "Escape", kCtrl, "\x1b[27;5u", "\x1b"},
    {"Alt-Esc", "Escape", "Escape", kAlt, "\x1b\x1b", "\0\x01"sv},
    {"Backspace", "Backspace", "Backspace", kAlone, "\x7f", "\b"},
    {"Shift-Backspace", "Backspace", "Backspace", kShift, "\x1b[127;2u", "\b"},
    {"Ctrl-Backspace", "Backspace", "Backspace", kCtrl, "\x1b[127;5u", "\x7f"},
    {"Alt-Backspace", "Backspace", "Backspace", kAlt, "\x1b\x7f", "\0\x0e"sv},
    {"Tab", "Tab", "Tab", kAlone, "\t", "\t"},
    {"Shift-Tab", "Tab", "Tab", kShift, "\x1b[Z", "\0\x0f"sv},
    {"Ctrl-Tab", "Tab", "Tab", kCtrl, "\x1b[9;5u", "\0\x94"sv},
    {"Alt-Tab", "Tab", "Tab", kAlt, "\x1b\t", "\0\xa5"sv},
    {"Enter", "Enter", "Enter", kAlone, "\r", "\r"},
    {"Shift-Enter", "Enter", "Enter", kShift, "\x1b[13;2u", "\r"},
    {"Ctrl-Enter", "Enter", "Enter", kCtrl, "\x1b[13;5u", "\n"},

    // F1-F12 with each modifier.
    {"F1", "F1", "F1", kAlone, "\x1bOP", "\0\x3b"sv},
    {"Shift-F1", "F1", "F1", kShift, "\x1b[1;2P", "\0\x54"sv},
    {"Ctrl-F1", "F1", "F1", kCtrl, "\x1b[1;5P", "\0\x5e"sv},
    {"Alt-F1", "F1", "F1", kAlt, "\x1b[1;3P", "\0\x68"sv},
    {"F2", "F2", "F2", kAlone, "\x1bOQ", "\0\x3c"sv},
    {"Shift-F2", "F2", "F2", kShift, "\x1b[1;2Q", "\0\x55"sv},
    {"Ctrl-F2", "F2", "F2", kCtrl, "\x1b[1;5Q", "\0\x5f"sv},
    {"Alt-F2", "F2", "F2", kAlt, "\x1b[1;3Q", "\0\x69"sv},
    {"F3", "F3", "F3", kAlone, "\x1bOR", "\0\x3d"sv},
    {"Shift-F3", "F3", "F3", kShift, "\x1b[1;2R", "\0\x56"sv},
    {"Ctrl-F3", "F3", "F3", kCtrl, "\x1b[1;5R", "\0\x60"sv},
    {"Alt-F3", "F3", "F3", kAlt, "\x1b[1;3R", "\0\x6a"sv},
    {"F4", "F4", "F4", kAlone, "\x1bOS", "\0\x3e"sv},
    {"Shift-F4", "F4", "F4", kShift, "\x1b[1;2S", "\0\x57"sv},
    {"Ctrl-F4", "F4", "F4", kCtrl, "\x1b[1;5S", "\0\x61"sv},
    {"Alt-F4", "F4", "F4", kAlt, "\x1b[1;3S", "\0\x6b"sv},
    {"F5", "F5", "F5", kAlone, "\x1b[15~", "\0\x3f"sv},
    {"Shift-F5", "F5", "F5", kShift, "\x1b[15;2~", "\0\x58"sv},
    {"Ctrl-F5", "F5", "F5", kCtrl, "\x1b[15;5~", "\0\x62"sv},
    {"Alt-F5", "F5", "F5", kAlt, "\x1b[15;3~", "\0\x6c"sv},
    {"F6", "F6", "F6", kAlone, "\x1b[17~", "\0\x40"sv},
    {"Shift-F6", "F6", "F6", kShift, "\x1b[17;2~", "\0\x59"sv},
    {"Ctrl-F6", "F6", "F6", kCtrl, "\x1b[17;5~", "\0\x63"sv},
    {"Alt-F6", "F6", "F6", kAlt, "\x1b[17;3~", "\0\x6d"sv},
    {"F7", "F7", "F7", kAlone, "\x1b[18~", "\0\x41"sv},
    {"Shift-F7", "F7", "F7", kShift, "\x1b[18;2~", "\0\x5a"sv},
    {"Ctrl-F7", "F7", "F7", kCtrl, "\x1b[18;5~", "\0\x64"sv},
    {"Alt-F7", "F7", "F7", kAlt, "\x1b[18;3~", "\0\x6e"sv},
    {"F8", "F8", "F8", kAlone, "\x1b[19~", "\0\x42"sv},
    {"Shift-F8", "F8", "F8", kShift, "\x1b[19;2~", "\0\x5b"sv},
    {"Ctrl-F8", "F8", "F8", kCtrl, "\x1b[19;5~", "\0\x65"sv},
    {"Alt-F8", "F8", "F8", kAlt, "\x1b[19;3~", "\0\x6f"sv},
    {"F9", "F9", "F9", kAlone, "\x1b[20~", "\0\x43"sv},
    {"Shift-F9", "F9", "F9", kShift, "\x1b[20;2~", "\0\x5c"sv},
    {"Ctrl-F9", "F9", "F9", kCtrl, "\x1b[20;5~", "\0\x66"sv},
    {"Alt-F9", "F9", "F9", kAlt, "\x1b[20;3~", "\0\x70"sv},
    {"F10", "F10", "F10", kAlone, "\x1b[21~", "\0\x44"sv},
    {"Shift-F10", "F10", "F10", kShift, "\x1b[21;2~", "\0\x5d"sv},
    {"Ctrl-F10", "F10", "F10", kCtrl, "\x1b[21;5~", "\0\x67"sv},
    {"Alt-F10", "F10", "F10", kAlt, "\x1b[21;3~", "\0\x71"sv},
    {"F11", "F11", "F11", kAlone, "\x1b[23~", "\0\x85"sv},
    {"Shift-F11", "F11", "F11", kShift, "\x1b[23;2~", "\0\x87"sv},
    {"Ctrl-F11", "F11", "F11", kCtrl, "\x1b[23;5~", "\0\x89"sv},
    {"Alt-F11", "F11", "F11", kAlt, "\x1b[23;3~", "\0\x8b"sv},
    {"F12", "F12", "F12", kAlone, "\x1b[24~", "\0\x86"sv},
    {"Shift-F12", "F12", "F12", kShift, "\x1b[24;2~", "\0\x88"sv},
    {"Ctrl-F12", "F12", "F12", kCtrl, "\x1b[24;5~", "\0\x8a"sv},
    {"Alt-F12", "F12", "F12", kAlt, "\x1b[24;3~", "\0\x8c"sv},

    // The grey keys: Shift leaves them alone, Ctrl and Alt have codes of
    // their own.
    {"Ins", "Insert", "Insert", kAlone, "\x1b[2~", "\0\x52"sv},
    {"Shift-Ins", "Insert", "Insert", kShift, "\x1b[2;2~", "\0\x52"sv},
    {"Ctrl-Ins", "Insert", "Insert", kCtrl, "\x1b[2;5~", "\0\x92"sv},
    {"Alt-Ins", "Insert", "Insert", kAlt, "\x1b[2;3~", "\0\xa2"sv},
    {"Del", "Delete", "Delete", kAlone, "\x1b[3~", "\0\x53"sv},
    {"Shift-Del", "Delete", "Delete", kShift, "\x1b[3;2~", "\0\x53"sv},
    {"Ctrl-Del", "Delete", "Delete", kCtrl, "\x1b[3;5~", "\0\x93"sv},
    {"Alt-Del", "Delete", "Delete", kAlt, "\x1b[3;3~", "\0\xa3"sv},
    {"Home", "Home", "Home", kAlone, "\x1b[H", "\0\x47"sv},
    {"Shift-Home", "Home", "Home", kShift, "\x1b[1;2H", "\0\x47"sv},
    {"Ctrl-Home", "Home", "Home", kCtrl, "\x1b[1;5H", "\0\x77"sv},
    {"Alt-Home", "Home", "Home", kAlt, "\x1b[1;3H", "\0\x97"sv},
    {"End", "End", "End", kAlone, "\x1b[F", "\0\x4f"sv},
    {"Shift-End", "End", "End", kShift, "\x1b[1;2F", "\0\x4f"sv},
    {"Ctrl-End", "End", "End", kCtrl, "\x1b[1;5F", "\0\x75"sv},
    {"Alt-End", "End", "End", kAlt, "\x1b[1;3F", "\0\x9f"sv},
    {"PgUp", "PageUp", "PageUp", kAlone, "\x1b[5~", "\0\x49"sv},
    {"Shift-PgUp", "PageUp", "PageUp", kShift, "\x1b[5;2~", "\0\x49"sv},
    {"Ctrl-PgUp", "PageUp", "PageUp", kCtrl, "\x1b[5;5~", "\0\x84"sv},
    {"Alt-PgUp", "PageUp", "PageUp", kAlt, "\x1b[5;3~", "\0\x99"sv},
    {"PgDn", "PageDown", "PageDown", kAlone, "\x1b[6~", "\0\x51"sv},
    {"Shift-PgDn", "PageDown", "PageDown", kShift, "\x1b[6;2~", "\0\x51"sv},
    {"Ctrl-PgDn", "PageDown", "PageDown", kCtrl, "\x1b[6;5~", "\0\x76"sv},
    {"Alt-PgDn", "PageDown", "PageDown", kAlt, "\x1b[6;3~", "\0\xa1"sv},
    {"Up", "ArrowUp", "ArrowUp", kAlone, "\x1b[A", "\0\x48"sv},
    {"Shift-Up", "ArrowUp", "ArrowUp", kShift, "\x1b[1;2A", "\0\x48"sv},
    {"Ctrl-Up", "ArrowUp", "ArrowUp", kCtrl, "\x1b[1;5A", "\0\x8d"sv},
    {"Alt-Up", "ArrowUp", "ArrowUp", kAlt, "\x1b[1;3A", "\0\x98"sv},
    {"Down", "ArrowDown", "ArrowDown", kAlone, "\x1b[B", "\0\x50"sv},
    {"Shift-Down", "ArrowDown", "ArrowDown", kShift, "\x1b[1;2B", "\0\x50"sv},
    {"Ctrl-Down", "ArrowDown", "ArrowDown", kCtrl, "\x1b[1;5B", "\0\x91"sv},
    {"Alt-Down", "ArrowDown", "ArrowDown", kAlt, "\x1b[1;3B", "\0\xa0"sv},
    {"Left", "ArrowLeft", "ArrowLeft", kAlone, "\x1b[D", "\0\x4b"sv},
    {"Shift-Left", "ArrowLeft", "ArrowLeft", kShift, "\x1b[1;2D", "\0\x4b"sv},
    {"Ctrl-Left", "ArrowLeft", "ArrowLeft", kCtrl, "\x1b[1;5D", "\0\x73"sv},
    {"Alt-Left", "ArrowLeft", "ArrowLeft", kAlt, "\x1b[1;3D", "\0\x9b"sv},
    {"Right", "ArrowRight", "ArrowRight", kAlone, "\x1b[C", "\0\x4d"sv},
    {"Shift-Right", "ArrowRight", "ArrowRight", kShift, "\x1b[1;2C", "\0\x4d"sv},
    {"Ctrl-Right", "ArrowRight", "ArrowRight", kCtrl, "\x1b[1;5C", "\0\x74"sv},
    {"Alt-Right", "ArrowRight", "ArrowRight", kAlt, "\x1b[1;3C", "\0\x9d"sv},

    // The keypad with Num Lock off is the grey keys; its 5 is no key then.
    {"keypad 7", "Numpad7", "Home", kAlone, "\x1b[H", "\0\x47"sv},
    {"keypad 8", "Numpad8", "ArrowUp", kAlone, "\x1b[A", "\0\x48"sv},
    {"keypad 9", "Numpad9", "PageUp", kAlone, "\x1b[5~", "\0\x49"sv},
    {"keypad 4", "Numpad4", "ArrowLeft", kAlone, "\x1b[D", "\0\x4b"sv},
    {"keypad 5", "Numpad5", "Clear", kAlone, "\x1b[E", ""},
    {"keypad 6", "Numpad6", "ArrowRight", kAlone, "\x1b[C", "\0\x4d"sv},
    {"keypad 1", "Numpad1", "End", kAlone, "\x1b[F", "\0\x4f"sv},
    {"keypad 2", "Numpad2", "ArrowDown", kAlone, "\x1b[B", "\0\x50"sv},
    {"keypad 3", "Numpad3", "PageDown", kAlone, "\x1b[6~", "\0\x51"sv},
    {"keypad 0", "Numpad0", "Insert", kAlone, "\x1b[2~", "\0\x52"sv},
    {"keypad .", "NumpadDecimal", "Delete", kAlone, "\x1b[3~", "\0\x53"sv},
    {"Ctrl-keypad 8", "Numpad8", "ArrowUp", kCtrl, "\x1b[1;5A", "\0\x8d"sv},
    {"Alt-keypad 3", "Numpad3", "PageDown", kAlt, "\x1b[6;3~", "\0\xa1"sv},
    {"keypad Enter", "NumpadEnter", "Enter", kAlone, "\x1bOM", "\r"},
};

}  // namespace support
