#pragma once

// The VGA character generator's code page 437 font: 256 glyphs of 8x16
// pixels, one byte a scan line, bit 7 the leftmost pixel. Compiled from
// platform/vga/data/cp437_8x16.font.

#include <array>
#include <cstdint>

namespace vga {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

using GlyphRows = std::array<std::uint8_t, kGlyphHeight>;
using GlyphTable = std::array<GlyphRows, 256>;

extern const GlyphTable kCp437Font;

}  // namespace vga
