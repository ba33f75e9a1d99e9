#include "vga/cursor_lines.h"

#include "vga/vga_image.h"

namespace vga {
namespace {

// The VGA BIOS's cursor emulation: a shape that fits the CGA's 8-line cell
// is moved into the 16-line one. Lines in the top half keep their number;
// lines in the bottom half keep their distance from the cell's last line,
// so 0607h (the CGA's underline) lands on lines 13-14, where mode 3 puts
// its own underline, 0D0Eh.
int EmulatedLine(int line) {
  constexpr int kCgaLines = 8;
  return line < kCgaLines / 2 ? line : line + (kCellHeight - 1 - kCgaLines);
}

}  // namespace

std::optional<CursorLines> CursorLinesOfShape(std::uint16_t shape) {
  int startByte = shape >> 8;
  int start = startByte & 0x1F;
  int end = shape & 0x1F;
  // Bit 5 of the start line is the CRTC's cursor-off bit (2000h).
  if ((startByte & 0x20) != 0 || start > end) return std::nullopt;
  if (end < 8) {
    start = EmulatedLine(start);
    end = EmulatedLine(end);
  }
  if (start >= kCellHeight) return std::nullopt;
  return CursorLines{start, end < kCellHeight ? end : kCellHeight - 1};
}

}  // namespace vga
