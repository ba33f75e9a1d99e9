#pragma once

// Typed characters arrive from the terminal as Unicode; the program reads
// bytes of code page 437.

#include <cstdint>
#include <optional>

namespace codepage {

// The CP437 byte of a typed character: ASCII 32-126 as themselves, 127
// and the upper half (128-255) by its glyph. Control characters and characters that
// CP437 lacks have none: a key that the PC could not type.
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);

}  // namespace codepage
