#pragma once

// A real terminal emulator (libvterm) to feed the presenter's bytes to and
// read back what a user would see, cell by cell. libvterm ignores OSC 4
// and OSC 104, so this wrapper applies them to its 16 indexed colours as
// the terminals that take them do.

#include <vterm.h>

#include <string_view>

namespace terminal_test {

class VtermTerminal {
 public:
  VtermTerminal(int columns, int rows, bool utf8);
  ~VtermTerminal();
  VtermTerminal(const VtermTerminal&) = delete;
  VtermTerminal& operator=(const VtermTerminal&) = delete;

  void Feed(std::string_view bytes);

  // 1-based column and row. An empty cell reads as a space.
  char32_t Glyph(int column, int row) const;
  VTermScreenCell Cell(int column, int row) const;
  // The colour as the terminal shows it, indexed colours through its palette.
  VTermColor Rgb(VTermColor colour) const;
  // The 16 indexed colours have been set by OSC 4 since the last reset.
  bool paletteRedefined() const { return paletteRedefined_; }

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  int cursorColumn() const;  // 1-based
  int cursorRow() const;
  bool cursorVisible() const { return cursorVisible_; }
  int cursorShape() const { return cursorShape_; }  // VTERM_PROP_CURSORSHAPE_*
  bool cursorBlink() const { return cursorBlink_; }

 private:
  static int OnSetTermProp(VTermProp prop, VTermValue* value, void* self);
  static int OnOsc(const char* command, size_t length, void* self);
  void SetPalette(std::string_view pairs);

  int columns_, rows_;
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  VTermParserCallbacks fallbacks_{};
  VTermColor defaultPalette_[16];
  bool paletteRedefined_ = false;
  bool cursorVisible_ = true;
  int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool cursorBlink_ = false;
};

}  // namespace terminal_test
