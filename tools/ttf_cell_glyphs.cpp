/*
 * Turns single characters of a font into text-art cells through FreeType. The constructor opens
 * the library and face and fixes the pixel size; each lookup then renders into the face's one
 * glyph slot, overwriting the last, and copies the ink into a grid of its own.
 */
#include "ttf_cell_glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace vga_tools {

struct TtfCellFont::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // The face goes first, because closing the library frees its faces too. The null checks cover a
  // constructor that threw halfway.
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

TtfCellFont::TtfCellFont(const std::string& path, int width, int height)
    : face_(std::make_unique<Face>()), width_(width), height_(height) {
  if (FT_Init_FreeType(&face_->library) != 0) throw std::runtime_error("FreeType cannot start");
  if (FT_New_Face(face_->library, path.c_str(), 0, &face_->face) != 0) {
    throw std::runtime_error(path + ": not a font FreeType can read");
  }
  // Width 0 means the same as the height; width_ only bounds the cell.
  if (FT_Set_Pixel_Sizes(face_->face, 0, static_cast<FT_UInt>(height)) != 0) {
    throw std::runtime_error(path + ": cannot be set to " + std::to_string(height) + " pixels");
  }
}

TtfCellFont::~TtfCellFont() = default;

std::optional<CellGlyph> TtfCellFont::Glyph(char32_t code_point) const {
  FT_Face face = face_->face;
  FT_UInt index = FT_Get_Char_Index(face, code_point);
  // Index 0 is the font's missing-glyph box.
  if (index == 0) return std::nullopt;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0) {
    return std::nullopt;
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return std::nullopt;
  // Rows count down from the ascent, the cell's top edge.
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  // With ascent 12 and bitmap_top 10, the bitmap starts at row 2.
  const int top = ascent - slot->bitmap_top;
  const int left = slot->bitmap_left;
  CellGlyph cell(static_cast<std::size_t>(height_),
                 std::string(static_cast<std::size_t>(width_), '.'));
  for (int r = 0; r < static_cast<int>(bitmap.rows); ++r) {
    const unsigned char* row = bitmap.buffer + r * bitmap.pitch;
    for (int c = 0; c < static_cast<int>(bitmap.width); ++c) {
      // The leftmost pixel is the high bit: column 9 tests 0x40 of byte 1.
      if ((row[c / 8] & (0x80 >> (c % 8))) == 0) continue;
      const int y = top + r;
      const int x = left + c;
      // Only ink outside the cell rejects the glyph; blank overhang was skipped above.
      if (y < 0 || y >= height_ || x < 0 || x >= width_) return std::nullopt;
      cell[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = '#';
    }
  }
  return cell;
}

}  // namespace vga_tools
