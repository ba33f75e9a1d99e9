#include "codepage/unicode_to_cp437.h"

#include "codepage/cp437_glyphs.h"

namespace codepage {
namespace {

// Look-alikes that keyboards produce for the same glyph.
struct Alias {
  char32_t character;
  std::uint8_t byte;
};
constexpr Alias kAliases[] = {
    {0x03B2, 225},  // Greek beta for the sharp s the PC shows
    {0x03BC, 230},  // Greek mu for the micro sign
    {0x2126, 234},  // ohm sign
    {0x2208, 238},  // element-of for epsilon
    {0x00A0, 255},  // the no-break space, which the screen shows as a blank
};

}  // namespace

std::optional<std::uint8_t> UnicodeToCp437(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<std::uint8_t>(character);
  // 127 (the house) and the upper half by the glyphs the screen shows.
  for (int byte = 127; byte < 255; ++byte) {
    if (Cp437CodePoint(static_cast<std::uint8_t>(byte)) == character) {
      return static_cast<std::uint8_t>(byte);
    }
  }
  for (const Alias& a : kAliases) {
    if (a.character == character) return a.byte;
  }
  return std::nullopt;
}

}  // namespace codepage
