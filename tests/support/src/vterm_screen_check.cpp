/*
 * Compares an emulated terminal with a snapshot, cell by cell, and gathers the differences into
 * one assertion message. The expected look of the 16 PC colours is worked out once from the
 * snapshot's DAC and the terminal's colour mode, then each cell's attribute selects from it.
 * Monochrome terminals take a path of their own, where attributes are compared instead of colours.
 * Cells beyond the 80x25 screen and the cursor are checked last.
 */
#include "support/vterm_screen_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "bytestream/colour_mapping.h"
#include "bytestream/cursor_appearance.h"
#include "codepage/cp437_glyphs.h"

namespace support {
namespace {

using bytestream::ColourMode;
using bytestream::Rgb8;

// A DAC entry as 8-bit RGB: each 6-bit level stretched to 0-255.
Rgb8 Expected8Bit(screen::Rgb dac) {
  // Level 21 becomes 85, 42 becomes 170 and 63 becomes 255.
  auto stretch = [](int v) { return static_cast<std::uint8_t>(std::lround(v * 255.0 / 63.0)); };
  return {stretch(dac.red), stretch(dac.green), stretch(dac.blue)};
}

std::string Describe(const VTermColor& c) {
  std::ostringstream s;
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    s << "index " << int(c.indexed.idx);
  } else {
    s << "rgb(" << int(c.rgb.red) << "," << int(c.rgb.green) << "," << int(c.rgb.blue) << ")";
  }
  // libvterm keeps the default marks as flags beside the colour's type, so a default colour is
  // also printed as an index or as RGB.
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) s << " (default)";
  return s.str();
}

// A PC colour as the terminal should show it: its RGB for 24-bit SGR, the
// palette index the mapping chose otherwise.
struct Wanted {
  // Compared in the TrueColour and PcPalette modes.
  Rgb8 rgb;
  // Compared in the Palette256 and Ansi16 modes; 0 and without meaning in the others.
  std::uint8_t index;
};

Wanted WantedColour(screen::Rgb dac, ColourMode mode) {
  Rgb8 rgb = Expected8Bit(dac);
  switch (mode) {
    case ColourMode::Palette256:
      return {rgb, bytestream::NearestPalette256(rgb)};
    case ColourMode::Ansi16:
      return {rgb, bytestream::NearestAnsi16(rgb)};
    case ColourMode::TrueColour:
    case ColourMode::PcPalette:
    case ColourMode::Monochrome:
      break;
  }
  return {rgb, 0};
}

std::string DescribeRgb(Rgb8 rgb) {
  std::ostringstream s;
  s << "rgb(" << int(rgb.red) << "," << int(rgb.green) << "," << int(rgb.blue) << ")";
  return s.str();
}

// How the monochrome adapter shows an attribute.
struct MonochromeLook {
  bool visible, bold, underline, reverse, blink;
};

MonochromeLook MonochromeOf(std::uint8_t attr) {
  const int fg = attr & 7, bg = (attr >> 4) & 7;
  // Bold and blink do not count here: 0x08, 0x80 and 0x88 are as invisible as 0x00.
  if (fg == 0 && bg == 0) return {false, false, false, false, false};
  // Attribute 0x09 gives bold and underline, 0x70 gives reverse, and 0x87 gives plain text that
  // blinks.
  return {true, (attr & 0x08) != 0, fg == 1, fg == 0 && bg == 7, (attr & 0x80) != 0};
}

// Empty when the cell shows `attr` as the monochrome adapter does.
std::string MonochromeMismatch(const VTermScreenCell& cell, std::uint8_t attr, bool ink) {
  const MonochromeLook want = MonochromeOf(attr);
  std::string m;
  // Reverse must come from the cell's attribute, not from swapped colours, so both colours have to
  // stay the terminal's defaults.
  if (!VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) {
    m += " colours not the terminal's own;";
  }
  if (bool(cell.attrs.reverse) != want.reverse) m += " reverse differs;";
  if (bool(cell.attrs.underline) != want.underline) m += " underline differs;";
  // Bold and blink cannot be seen on a blank, while reverse and underline can and are compared on
  // every cell.
  if (ink && bool(cell.attrs.bold) != want.bold) m += " bold differs;";
  if (ink && bool(cell.attrs.blink) != want.blink) m += " blink differs;";
  return m;
}

// Empty when the terminal shows the colour wanted.
std::string ColourMismatch(const VtermScreen& vt, const VTermColor& shown, const Wanted& wanted,
                           ColourMode mode) {
  // Every colour must have been set explicitly, even where the terminal's default would look the
  // same, since the user's default may be another.
  if (VTERM_COLOR_IS_DEFAULT_FG(&shown) || VTERM_COLOR_IS_DEFAULT_BG(&shown)) {
    return "a default colour: " + Describe(shown);
  }
  if (mode == ColourMode::PcPalette) {
    // One of the 16 indexed colours, and through the terminal's palette
    // exactly the DAC's colour.
    if (!VTERM_COLOR_IS_INDEXED(&shown) || shown.indexed.idx > 15) {
      return "not one of the 16 indexed colours: " + Describe(shown);
    }
    // Any of the 16 indices will do, as long as the palette now gives it the wanted RGB. This also
    // catches a palette that was not updated.
    VTermColor rgb = vt.Rgb(shown);
    if (rgb.rgb.red == wanted.rgb.red && rgb.rgb.green == wanted.rgb.green &&
        rgb.rgb.blue == wanted.rgb.blue) {
      return {};
    }
    return "wanted " + DescribeRgb(wanted.rgb) + ", shows " + Describe(shown) + " = " +
           Describe(rgb);
  }
  if (mode == ColourMode::TrueColour) {
    if (VTERM_COLOR_IS_RGB(&shown) && shown.rgb.red == wanted.rgb.red &&
        shown.rgb.green == wanted.rgb.green && shown.rgb.blue == wanted.rgb.blue) {
      return {};
    }
    std::ostringstream want;
    want << "rgb(" << int(wanted.rgb.red) << "," << int(wanted.rgb.green) << ","
         << int(wanted.rgb.blue) << ")";
    return "wanted " + want.str() + ", shows " + Describe(shown);
  }
  // Only the index can be compared: libvterm's own cube (steps of 51) is
  // not the xterm cube that terminals use and the mapping assumes.
  if (VTERM_COLOR_IS_INDEXED(&shown) && shown.indexed.idx == wanted.index) return {};
  return "wanted index " + std::to_string(wanted.index) + ", shows " + Describe(shown);
}

}  // namespace

::testing::AssertionResult TerminalShows(const VtermScreen& vt, const screen::Snapshot& image,
                                         const bytestream::TerminalCaps& caps) {
  std::ostringstream errors;
  int count = 0;
  auto fail = [&](int column, int row, const std::string& what) {
    // All differences are counted but only the first ten are described, so a wholly wrong screen
    // still gives a short message.
    if (++count <= 10) errors << "\n  (" << column << "," << row << "): " << what;
  };
  std::array<Wanted, 16> pcColours;
  for (int c = 0; c < 16; ++c) {
    pcColours[c] = WantedColour(image.dac[screen::DacIndexOfColour(c)], caps.colour);
  }
  // A terminal of 24 rows shows rows 1-24.
  const int shownRows = std::min(vt.rows(), screen::kRows);
  // Rows that a shorter terminal does not have are left out of the comparison.
  for (int row = 1; row <= shownRows; ++row) {
    for (int column = 1; column <= screen::kColumns; ++column) {
      std::uint8_t glyph = image.video[screen::CellOffset(column, row)];
      std::uint8_t attr = image.video[screen::CellOffset(column, row) + 1];
      char32_t want = caps.utf8 ? codepage::Cp437CodePoint(glyph)
                                : static_cast<char32_t>(codepage::Cp437AsciiStandIn(glyph));
      const bool monochrome = caps.colour == ColourMode::Monochrome;
      // Text that the monochrome adapter hides must be drawn as blanks, whatever its glyph.
      if (monochrome && !MonochromeOf(attr).visible) want = U' ';
      VTermScreenCell cell = vt.Cell(column, row);
      char32_t shown = vt.Glyph(column, row);
      if (shown != want) {
        fail(column, row,
             "glyph U+" + std::to_string(shown) + " for byte " + std::to_string(glyph) +
                 ", wanted U+" + std::to_string(want));
      }
      // Taken from the glyph wanted, not the one shown, so a wrongly blank cell still has its
      // foreground checked.
      bool ink = want != U' ';
      if (monochrome) {
        std::string m = MonochromeMismatch(cell, attr, ink);
        if (!m.empty()) fail(column, row, "attribute " + std::to_string(attr) + ":" + m);
        continue;
      }
      // Bits 0-3 are the foreground, 4-6 the background and 7 is blink: 0x9E is colour 14 on
      // colour 1, blinking. The background thus has only 8 colours.
      const Wanted& fg = pcColours[attr & 15];
      const Wanted& bg = pcColours[(attr >> 4) & 7];
      // A blank has no ink: its foreground and blink cannot be seen.
      if (ink) {
        std::string m = ColourMismatch(vt, cell.fg, fg, caps.colour);
        if (!m.empty()) fail(column, row, "foreground " + m);
        if (bool(cell.attrs.blink) != bool(attr & 0x80)) fail(column, row, "blink differs");
      }
      // Checked for blanks too, as their background is all that is seen of them.
      std::string m = ColourMismatch(vt, cell.bg, bg, caps.colour);
      if (!m.empty()) fail(column, row, "background " + m);
    }
  }
  for (int row = 1; row <= vt.rows(); ++row) {
    for (int column = 1; column <= vt.columns(); ++column) {
      // In a 100x30 terminal this leaves columns 81-100 of every row and the whole of rows 26-30
      // to be checked.
      if (column <= screen::kColumns && row <= screen::kRows) continue;
      if (vt.Glyph(column, row) != U' ') fail(column, row, "ink outside the 80x25 screen");
    }
  }
  bytestream::CursorAppearance cursor = bytestream::AppearanceOfCursor(image.cursor);
  // The last row of the 80x25 screen does not exist in a 24-row terminal, so a cursor there must
  // be hidden.
  if (cursor.row > shownRows) cursor.visible = false;
  if (vt.cursorVisible() != cursor.visible) {
    // Position 0,0 marks a difference that belongs to the cursor and not to a cell.
    fail(0, 0, cursor.visible ? "cursor hidden, should show" : "cursor shows, should be hidden");
  }
  // Position and shape matter only for a cursor that should be seen.
  if (cursor.visible) {
    if (vt.cursorColumn() != cursor.column || vt.cursorRow() != cursor.row) {
      fail(0, 0,
           "cursor at " + std::to_string(vt.cursorColumn()) + "," + std::to_string(vt.cursorRow()) +
               ", wanted " + std::to_string(cursor.column) + "," + std::to_string(cursor.row));
    }
    // Every style other than Block is expected as an underline, so a bar cursor is reported as a
    // difference.
    int shape = cursor.style == bytestream::CursorStyle::Block ? VTERM_PROP_CURSORSHAPE_BLOCK
                                                               : VTERM_PROP_CURSORSHAPE_UNDERLINE;
    if (vt.cursorShape() != shape) fail(0, 0, "cursor shape " + std::to_string(vt.cursorShape()));
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " differences:" << errors.str();
}

}  // namespace support
