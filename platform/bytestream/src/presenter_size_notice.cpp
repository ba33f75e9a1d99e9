/*
 * Blanks the terminal and centres a message on it in place of the program's screen. The text is
 * wrapped to the width, cut to the height and written straight to the terminal, not through the
 * grid. The view is forgotten first and left invalid, so the next Frame() takes the FirstPaint
 * path and clears the message away.
 */
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "bytestream/colour_mapping.h"
#include "bytestream/escape_writer.h"
#include "bytestream/presenter.h"

namespace bytestream {
namespace {

constexpr std::string_view kNotice =
    "vorlaine-appgen needs a terminal of at least 80x24; until it is larger, keys typed are "
    "ignored";

// The notice's words on lines of at most `width` characters; a word longer
// than a line is cut.
std::vector<std::string> WrapWords(std::string_view text, int width) {
  std::vector<std::string> lines;
  std::istringstream words{std::string(text)};
  std::string word, line;
  while (words >> word) {
    if (static_cast<int>(word.size()) > width) word.resize(width);
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::string Presenter::SizeNotice(int columns, int rows) {
  ForgetView(view_);
  // Set directly, since Invalidate() would also empty palette_: the slots other than the two set
  // below keep their recorded colours, and PaletteChanges() resends just what differs.
  valid_ = false;
  std::string bytes;
  EscapeWriter writer(bytes, view_.state, caps_);
  const std::array<screen::Rgb, 256>& dac = screen::StandardVgaPalette();
  TermCell text = CellOfAttribute(' ', 0x07, dac, caps_.colour);
  if (caps_.colour == ColourMode::PcPalette) {
    // The slots it draws in may hold any colour (a fade darkens them all):
    // the notice sets its own.
    std::string entries;
    for (int pc : {0x07, 0x00}) {
      Rgb8 colour = screen::TextColourRgb(dac, pc);
      AppendPaletteEntry(entries, PcColourSlot(pc), colour);
      palette_[PcColourSlot(pc)] = colour;
    }
    writer.Raw(std::string(kPaletteStringStart) + entries + std::string(kPaletteStringEnd));
  }
  writer.ResetPen({text.fg, text.bg, false});
  if (!caps_.boardSubset) writer.ResetScrollMargins();
  writer.Raw("\x1b[2J");
  writer.ShowCursor(false);
  if (columns > 0 && rows > 0) {
    std::vector<std::string> lines = WrapWords(kNotice, columns);
    if (static_cast<int>(lines.size()) > rows) lines.resize(rows);
    // At 40x10 the text wraps to lines of 38, 37 and 17 characters: top is (10 - 3) / 2 + 1 = 4,
    // and the first line starts at column (40 - 38) / 2 + 1 = 2. Wrapping and the cut above keep
    // both at 1 or more.
    int top = (rows - static_cast<int>(lines.size())) / 2 + 1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
      int column = (columns - static_cast<int>(lines[i].size())) / 2 + 1;
      writer.MoveAbsolute(column, top + i);
      writer.Raw(lines[i]);
    }
  }
  return Bracketed(std::move(bytes));
}

}  // namespace bytestream
