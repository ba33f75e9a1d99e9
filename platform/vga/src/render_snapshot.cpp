#include "vga/render_snapshot.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <optional>

#include "screen/dac_colour.h"
#include "vga/cp437_font.h"
#include "vga/cursor_lines.h"

namespace vga {
namespace {

// A colour as its four bytes in the image.
using Rgba = std::array<std::uint8_t, 4>;
using Colours = std::array<Rgba, 16>;

// Bytes C0h-DFh are the line-drawing range: in 9-dot mode the 9th column
// repeats the 8th there, so frames and shades join across cells.
constexpr bool RepeatsEighthColumn(std::uint8_t glyph) {
  return glyph >= 0xC0 && glyph <= 0xDF;
}

// One scan line of a cell: 9 pixels from the glyph's 8 bits.
void DrawCellLine(VgaImage& image, int x, int y, std::uint8_t bits, bool ninthRepeats,
                  const Rgba& fg, const Rgba& bg) {
  std::uint8_t* out = image.rgba.data() + (std::size_t(y) * kImageWidth + x) * 4;
  for (int dx = 0; dx < kGlyphWidth; ++dx, out += 4) {
    std::memcpy(out, ((bits & (0x80 >> dx)) != 0 ? fg : bg).data(), 4);
  }
  std::memcpy(out, (ninthRepeats && (bits & 1) != 0 ? fg : bg).data(), 4);
}

bool AnyBlinkingText(const screen::Snapshot& snapshot) {
  for (int i = 1; i < screen::kVideoBytes; i += 2) {
    if ((snapshot.video[i] & 0x80) != 0) return true;
  }
  return false;
}

}  // namespace

BlinkPhase ShownBlinkPhase(const screen::Snapshot& snapshot, std::int64_t frame) {
  BlinkPhase phase = BlinkPhaseOfFrame(frame);
  if (!CursorLinesOfShape(snapshot.cursor.shape)) phase.cursorOn = true;
  if (!AnyBlinkingText(snapshot)) phase.blinkingTextOn = true;
  return phase;
}

std::optional<std::int64_t> NextBlinkChange(const screen::Snapshot& snapshot, std::int64_t frame) {
  // The cursor changes phase every 8 frames, blinking text every 16.
  std::int64_t period = 0;
  if (AnyBlinkingText(snapshot)) period = 16;
  if (CursorLinesOfShape(snapshot.cursor.shape)) period = 8;
  if (period == 0) return std::nullopt;
  return (frame / period + 1) * period;
}

namespace {

// What every cell of one picture is drawn with.
struct CellPen {
  Colours colours;
  std::optional<CursorLines> cursor;  // its lines, when it is shown
};

CellPen PenOf(const screen::Snapshot& snapshot, BlinkPhase phase) {
  CellPen pen;
  for (int c = 0; c < 16; ++c) {
    screen::Rgb8 rgb = screen::TextColourRgb(snapshot.dac, c);
    pen.colours[c] = {rgb.red, rgb.green, rgb.blue, 255};
  }
  if (phase.cursorOn) pen.cursor = CursorLinesOfShape(snapshot.cursor.shape);
  return pen;
}

void DrawCell(const screen::Snapshot& snapshot, BlinkPhase phase, const CellPen& pen, int column,
              int row, VgaImage& image) {
  std::size_t at = std::size_t(row) * screen::kRowBytes + std::size_t(column) * 2;
  std::uint8_t glyph = snapshot.video[at];
  std::uint8_t attr = snapshot.video[at + 1];
  const Rgba& fg = pen.colours[attr & 0x0F];
  // With blink enabled, bit 7 is blink, not a bright background.
  const Rgba& bg = pen.colours[(attr >> 4) & 0x07];
  bool hidden = (attr & 0x80) != 0 && !phase.blinkingTextOn;
  bool cursorHere = pen.cursor.has_value() && snapshot.cursor.column == column + 1 &&
                    snapshot.cursor.row == row + 1;
  const GlyphRows& rows = kCp437Font[glyph];
  int x = column * kCellWidth;
  for (int line = 0; line < kCellHeight; ++line) {
    std::uint8_t bits = hidden ? 0 : rows[line];
    // The cursor lights its lines across the whole cell, in the
    // foreground colour, whatever the glyph and its blinking.
    if (cursorHere && line >= pen.cursor->first && line <= pen.cursor->last) {
      DrawCellLine(image, x, row * kCellHeight + line, 0xFF, true, fg, bg);
    } else {
      DrawCellLine(image, x, row * kCellHeight + line, bits, RepeatsEighthColumn(glyph), fg, bg);
    }
  }
}

}  // namespace

void RenderSnapshot(const screen::Snapshot& snapshot, BlinkPhase phase, VgaImage& image) {
  const CellPen pen = PenOf(snapshot, phase);
  for (int row = 0; row < screen::kRows; ++row) {
    for (int column = 0; column < screen::kColumns; ++column) {
      DrawCell(snapshot, phase, pen, column, row, image);
    }
  }
}

void RenderCell(const screen::Snapshot& snapshot, BlinkPhase phase, int column, int row,
                VgaImage& image) {
  DrawCell(snapshot, phase, PenOf(snapshot, phase), column, row, image);
}

VgaImage RenderSnapshot(const screen::Snapshot& snapshot) {
  VgaImage image;
  RenderSnapshot(snapshot, BlinkPhaseOfFrame(snapshot.frame), image);
  return image;
}

}  // namespace vga
