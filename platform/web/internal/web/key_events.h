#pragma once

// The page's keyboard as the PC's: a browser key event (its `code`, the
// physical key, and its `key`, what the key means on the user's layout) or a
// pasted text becomes the bytes the BIOS would have put in the type-ahead
// buffer. Pure, so the mapping is tested off the browser.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace web {

struct KeyEvent {
  std::string_view code;   // "KeyA", "ArrowUp", "Digit1" ...
  std::string_view key;    // "a", "A", "ArrowUp", "Dead" ...
  char32_t character = 0;  // the one character `key` holds; 0 for a named key
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool altGraph = false;  // AltGr types characters; it is no Alt
  bool meta = false;      // the browser's own (Cmd on a Mac): never a PC key
};

// The bytes of the key: one for a character or control key, 0 and the scan
// code for an extended key. Empty when the PC keyboard has no such key; the
// page then leaves the event to the browser.
std::string PcKeysOf(const KeyEvent& event);

// Pasted text as typed keys: a line end (CR LF, CR or LF) is one Enter, a tab
// is Tab, other control characters and characters that code page 437 lacks
// are dropped.
std::string PcKeysOfText(std::span<const char32_t> text);

}  // namespace web
