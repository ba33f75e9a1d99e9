#pragma once

// A long, mixed stream of what a terminal's keyboard sends (typing, Enter,
// Backspace, cursor and function keys, Alt and Ctrl combinations, UTF-8
// characters, a bracketed paste now and then), with the PC key codes it
// must decode into.

#include <cstddef>
#include <string>

namespace bench {

struct KeyStream {
  std::string bytes;     // as the terminal sends them
  std::string expected;  // the PC key codes: plain keys as one byte, extended ones as 0, scan code
  std::size_t keys = 0;  // keys pressed (a paste counts each pasted character)
};

// At least `size` bytes; the same stream on every run.
KeyStream MixedKeyStream(std::size_t size);

}  // namespace bench
