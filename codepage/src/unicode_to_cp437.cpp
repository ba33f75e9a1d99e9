#include "codepage/unicode_to_cp437.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "codepage/cp437_glyphs.h"

namespace codepage {
namespace {

struct Entry {
  char32_t character;
  std::uint8_t byte;
};

// Look-alikes that keyboards produce for the same glyph.
constexpr Entry kAliases[] = {
    {0x03B2, 225},  // Greek beta for the sharp s the PC shows
    {0x03BC, 230},  // Greek mu for the micro sign
    {0x2126, 234},  // ohm sign
    {0x2208, 238},  // element-of for epsilon
    {0x00A0, 255},  // the no-break space, which the screen shows as a blank
};

constexpr int kFirstGlyph = 127;  // the house; then the upper half
constexpr int kEndGlyph = 255;    // 255 is a blank, typed as the no-break space
constexpr std::size_t kEntries = kEndGlyph - kFirstGlyph + std::size(kAliases);

// 127 and the upper half by the glyphs the screen shows, then the aliases,
// sorted by character; of two entries for one character the glyph's wins.
const std::array<Entry, kEntries>& Table() {
  static const std::array<Entry, kEntries> table = [] {
    std::array<Entry, kEntries> t{};
    std::size_t n = 0;
    for (int byte = kFirstGlyph; byte < kEndGlyph; ++byte) {
      t[n++] = {Cp437CodePoint(static_cast<std::uint8_t>(byte)), static_cast<std::uint8_t>(byte)};
    }
    for (const Entry& a : kAliases) t[n++] = a;
    std::stable_sort(t.begin(), t.end(),
                     [](const Entry& a, const Entry& b) { return a.character < b.character; });
    return t;
  }();
  return table;
}

}  // namespace

std::optional<std::uint8_t> UnicodeToCp437(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<std::uint8_t>(character);
  const std::array<Entry, kEntries>& table = Table();
  auto it = std::lower_bound(table.begin(), table.end(), character,
                             [](const Entry& e, char32_t c) { return e.character < c; });
  if (it == table.end() || it->character != character) return std::nullopt;
  return it->byte;
}

}  // namespace codepage
