// Every glyph the renderer draws is the IBM VGA's: each of the 256 bytes,
// drawn in a 9x16 cell, against the 9-dot VGA font (Debian's fonts-pc)
// rasterised for that byte's code page 437 character. A wrong mapping, a
// shifted baseline or a wrong 9th column shows as a differing cell.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "cell_pixels.h"
#include "codepage/cp437_glyphs.h"
#include "screen/machine.h"
#include "screen/snapshot.h"
#include "ttf_cell_glyphs.h"
#include "vga/render_snapshot.h"

namespace vga {
namespace {

constexpr const char* kNineDotFont = "/usr/share/fonts/pc/Px_IBM_VGA9.ttf";
constexpr screen::Rgb8 kInk{170, 170, 170};
constexpr screen::Rgb8 kPaper{0, 0, 0};

std::unique_ptr<vga_tools::TtfCellFont> OpenNineDotFont() {
  if (!std::filesystem::exists(kNineDotFont)) return nullptr;
  return std::make_unique<vga_tools::TtfCellFont>(kNineDotFont, kCellWidth, kCellHeight);
}

// All 256 bytes in light grey on black, 16 to a row from column 1 row 1.
screen::Snapshot EveryByte() {
  screen::Snapshot s;
  for (int i = 0; i < screen::kVideoBytes; i += 2) {
    s.video[i] = ' ';
    s.video[i + 1] = 0x07;
  }
  for (int byte = 0; byte < 256; ++byte) {
    s.video[screen::CellOffset(byte % 16 + 1, byte / 16 + 1)] = static_cast<std::uint8_t>(byte);
  }
  s.dac = screen::StandardVgaPalette();
  s.cursor.shape = screen::kHiddenCursorShape;
  return s;
}

std::string DrawnCell(const VgaImage& image, int byte) {
  std::string cell;
  for (int line = 0; line < kCellHeight; ++line) {
    cell += CellLine(image, byte % 16 + 1, byte / 16 + 1, line, kInk, kPaper) + '\n';
  }
  return cell;
}

std::string FontCell(const vga_tools::CellGlyph& glyph) {
  std::string cell;
  for (const std::string& row : glyph) cell += row + '\n';
  return cell;
}

// The rasteriser itself: the full block fills the cell exactly, and the
// low line sits on the cell's bottom rows, so a glyph is never cut or
// moved before it is compared.
TEST(VgaFontGlyphs, TheFontRasterisesToWholeCells) {
  auto font = OpenNineDotFont();
  if (!font) GTEST_SKIP() << kNineDotFont << " is missing (Debian package fonts-pc)";
  auto block = font->Glyph(U'\u2588');
  ASSERT_TRUE(block.has_value());
  EXPECT_EQ(FontCell(*block), FontCell(vga_tools::CellGlyph(16, std::string(9, '#'))));
  auto low_line = font->Glyph(U'_');
  ASSERT_TRUE(low_line.has_value());
  EXPECT_EQ(low_line->at(13), "########.");
  EXPECT_EQ(low_line->at(12), ".........");
  EXPECT_EQ(low_line->at(14), ".........");
}

TEST(VgaFontGlyphs, EveryByteIsDrawnAsTheVgaGlyphOfItsCharacter) {
  auto font = OpenNineDotFont();
  if (!font) GTEST_SKIP() << kNineDotFont << " is missing (Debian package fonts-pc)";
  const VgaImage image = RenderSnapshot(EveryByte());
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t code_point = codepage::Cp437CodePoint(static_cast<std::uint8_t>(byte));
    auto glyph = font->Glyph(code_point);
    ASSERT_TRUE(glyph.has_value())
        << "no glyph for U+" << std::hex << static_cast<unsigned>(code_point);
    EXPECT_EQ(DrawnCell(image, byte), FontCell(*glyph))
        << "byte " << std::hex << byte << ", U+" << static_cast<unsigned>(code_point);
  }
}

}  // namespace
}  // namespace vga
