#pragma once

// The glyphs of the PC's character set (code page 437) as a terminal shows
// them. Bytes 1-31 and 127 are the PC's picture glyphs, never control
// characters; 0 and 255 show as blanks.

#include <cstdint>
#include <string_view>

namespace codepage {

char32_t Cp437CodePoint(std::uint8_t byte);
// The UTF-8 encoding of Cp437CodePoint.
std::string_view Cp437Utf8(std::uint8_t byte);
// A printable ASCII stand-in for terminals without UTF-8.
char Cp437AsciiStandIn(std::uint8_t byte);
// True for the bytes that show no ink: 0, space and 255.
constexpr bool Cp437IsBlank(std::uint8_t byte) {
  return byte == 0 || byte == 32 || byte == 255;
}

}  // namespace codepage
