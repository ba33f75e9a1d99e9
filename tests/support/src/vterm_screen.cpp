/*
 * Wraps libvterm so that bytes go in through Feed and cells, colours and cursor state can be read
 * back. While it parses, libvterm calls the static functions here with the object as their user
 * pointer: they record cursor properties, pass on replies and apply palette commands. Callers
 * count columns and rows from 1, libvterm from 0, and the conversion is made here.
 */
#include "support/vterm_screen.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codepage/utf8.h"

namespace support {

VtermScreen::VtermScreen(int columns, int rows, bool utf8)
    : columns_(columns), rows_(rows), vt_(vterm_new(rows, columns)) {
  vterm_set_utf8(vt_, utf8 ? 1 : 0);
  vterm_output_set_callback(vt_, &VtermScreen::OnOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  // The callback tables are members because libvterm keeps pointers to them. They are set before
  // the reset, so that the cursor properties it establishes reach this object's fields.
  callbacks_.settermprop = &VtermScreen::OnSetTermProp;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_reset(screen_, 1);
  fallbacks_.osc = &VtermScreen::OnOsc;
  vterm_screen_set_unrecognised_fallbacks(screen_, &fallbacks_, this);
  // Saved before anything is fed, as these are the colours that OSC 104 brings back.
  for (int i = 0; i < 16; ++i) {
    vterm_state_get_palette_color(vterm_obtain_state(vt_), i, &defaultPalette_[i]);
  }
}

int VtermScreen::OnOsc(const char* command, size_t length, void* self) {
  auto* t = static_cast<VtermScreen*>(self);
  std::string_view osc(command, length);
  if (osc == "104") {
    for (int i = 0; i < 16; ++i) {
      vterm_state_set_palette_color(vterm_obtain_state(t->vt_), i, &t->defaultPalette_[i]);
    }
    t->paletteRedefined_ = false;
    return 1;
  }
  // Returning 0 leaves the command unhandled. For "4;1;#ff0000" SetPalette gets "1;#ff0000".
  if (osc.substr(0, 2) != "4;") return 0;
  t->SetPalette(osc.substr(2));
  return 1;
}

// "index;rgb:rr/gg/bb" or "index;#rrggbb" pairs, separated by ';', as
// xterm takes them.
void VtermScreen::SetPalette(std::string_view pairs) {
  while (!pairs.empty()) {
    std::size_t semicolon = pairs.find(';');
    if (semicolon == std::string_view::npos) return;
    int index = std::atoi(std::string(pairs.substr(0, semicolon)).c_str());
    pairs.remove_prefix(semicolon + 1);
    std::string_view rgb = pairs.substr(0, pairs.find(';'));
    // Takes the colour and its separator. In "1;#0000aa;2;#00aa00" the first round leaves
    // "2;#00aa00"; the last colour has no separator after it, hence the min.
    pairs.remove_prefix(std::min(pairs.size(), rgb.size() + 1));
    bool spelled = rgb.size() == 12 && rgb.substr(0, 4) == "rgb:" && rgb[6] == '/' && rgb[9] == '/';
    bool hash = rgb.size() == 7 && rgb[0] == '#';
    // The pair is already consumed, so one in another form, such as the query "?", is passed over
    // and the loop still moves on.
    if (!spelled && !hash) continue;
    auto channel = [&rgb](std::size_t at) {
      return static_cast<uint8_t>(std::strtol(std::string(rgb.substr(at, 2)).c_str(), nullptr, 16));
    };
    if (index < 0 || index > 15) continue;
    VTermColor colour;
    if (hash) {
      vterm_color_rgb(&colour, channel(1), channel(3), channel(5));
    } else {
      // In "rgb:00/00/aa" the digit pairs start at 4, 7 and 10.
      vterm_color_rgb(&colour, channel(4), channel(7), channel(10));
    }
    vterm_state_set_palette_color(vterm_obtain_state(vt_), index, &colour);
    paletteRedefined_ = true;
  }
}

VtermScreen::~VtermScreen() {
  vterm_free(vt_);
}

void VtermScreen::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VtermScreen::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vt_, rows, columns);
}

VTermScreenCell VtermScreen::Cell(int column, int row) const {
  // Zeroed first, so that a position outside the grid, for which libvterm writes nothing, reads as
  // an empty cell.
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell;
}

char32_t VtermScreen::Glyph(int column, int row) const {
  char32_t c = Cell(column, row).chars[0];
  return c == 0 ? U' ' : c;
}

std::string VtermScreen::Text(int column, int row, int length) const {
  std::string text;
  for (int c = column; c < column + length; ++c) codepage::AppendUtf8(text, Glyph(c, row));
  return text;
}

VTermColor VtermScreen::Rgb(VTermColor colour) const {
  // The colour was passed by value, so the conversion changes only this copy.
  vterm_screen_convert_color_to_rgb(screen_, &colour);
  return colour;
}

int VtermScreen::cursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int VtermScreen::cursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VtermScreen::OnSetTermProp(VTermProp prop, VTermValue* value, void* self) {
  auto* t = static_cast<VtermScreen*>(self);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      t->cursorVisible_ = value->boolean;
      break;
    case VTERM_PROP_CURSORSHAPE:
      t->cursorShape_ = value->number;
      break;
    case VTERM_PROP_CURSORBLINK:
      t->cursorBlink_ = value->boolean;
      break;
    default:
      break;
  }
  // Tells libvterm that the change is accepted, also for properties not recorded here.
  return 1;
}

void VtermScreen::OnOutput(const char* bytes, size_t length, void* self) {
  auto* t = static_cast<VtermScreen*>(self);
  if (t->reply_) t->reply_(std::string_view(bytes, length));
}

}  // namespace support
