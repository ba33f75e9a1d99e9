#pragma once

// Glyphs of a pixel-outline TrueType font (one outline square per pixel,
// as the PC font packs ship the VGA's ROM fonts) rasterised to the text
// cells they were drawn for: at 16 pixels every pixel is wholly ink or
// wholly background.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vga_tools {

// One cell: `height` rows of `width` characters, '#' for ink, '.' for
// background, the font's ascent measured from the top row.
using CellGlyph = std::vector<std::string>;

class TtfCellFont {
 public:
  // Opens the font at `path` for cells `width` pixels wide and `height`
  // high; throws std::runtime_error when FreeType cannot read it.
  TtfCellFont(const std::string& path, int width, int height);
  ~TtfCellFont();
  TtfCellFont(const TtfCellFont&) = delete;
  TtfCellFont& operator=(const TtfCellFont&) = delete;

  // The glyph for Unicode `code_point`, or nothing when the font has none
  // or it does not fit the cell.
  std::optional<CellGlyph> Glyph(char32_t code_point) const;

 private:
  struct Face;
  std::unique_ptr<Face> face_;
  int width_;
  int height_;
};

}  // namespace vga_tools
