/*
 * Runs bytes through a libvterm emulator and reads the resulting screen back by 1-based column and
 * row. Feed drives everything: the cell and cursor readers ask libvterm afresh on each call, while
 * cursor visibility, shape and blink are fields that OnSetTermProp fills in when libvterm reports
 * a change.
 */
#include "vterm_terminal.h"

namespace terminal_test {

VtermTerminal::VtermTerminal(int columns, int rows, bool utf8)
    : columns_(columns), rows_(rows), vt_(vterm_new(rows, columns)) {
  vterm_set_utf8(vt_, utf8 ? 1 : 0);
  screen_ = vterm_obtain_screen(vt_);
  callbacks_.settermprop = &VtermTerminal::OnSetTermProp;
  // libvterm keeps this pointer instead of copying the struct, so callbacks_ has to live as long
  // as vt_.
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_reset(screen_, 1);
}

VtermTerminal::~VtermTerminal() {
  vterm_free(vt_);
}

void VtermTerminal::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

VTermScreenCell VtermTerminal::Cell(int column, int row) const {
  VTermScreenCell cell{};
  // libvterm counts from 0 and takes the row first: column 3, row 1 becomes {0, 2}.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell;
}

char32_t VtermTerminal::Glyph(int column, int row) const {
  char32_t c = Cell(column, row).chars[0];
  return c == 0 ? U' ' : c;
}

VTermColor VtermTerminal::Rgb(VTermColor colour) const {
  vterm_screen_convert_color_to_rgb(screen_, &colour);
  return colour;
}

int VtermTerminal::cursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int VtermTerminal::cursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VtermTerminal::OnSetTermProp(VTermProp prop, VTermValue* value, void* self) {
  auto* t = static_cast<VtermTerminal*>(self);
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
  return 1;
}

}  // namespace terminal_test
