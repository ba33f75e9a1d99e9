#pragma once

// A real terminal emulator (libvterm) that a program's output is fed to, to
// read back what a user would see, cell by cell. libvterm ignores OSC 4
// and OSC 104, so this wrapper applies them to its 16 indexed colours as
// the terminals that take them do.

#include <vterm.h>

#include <functional>
#include <string>
#include <string_view>

namespace support {

class VtermScreen {
 public:
  VtermScreen(int columns, int rows, bool utf8 = true);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void Feed(std::string_view bytes);
  // The terminal's answers to queries in what it was fed go to `sink`.
  void OnReply(std::function<void(std::string_view)> sink) { reply_ = std::move(sink); }
  void Resize(int columns, int rows);

  // 1-based column and row. An empty cell reads as a space.
  char32_t Glyph(int column, int row) const;
  VTermScreenCell Cell(int column, int row) const;
  // What `length` cells from (column, row) show, as UTF-8.
  std::string Text(int column, int row, int length) const;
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
  static void OnOutput(const char* bytes, size_t length, void* self);

  int columns_, rows_;
  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  VTermParserCallbacks fallbacks_{};
  VTermColor defaultPalette_[16];
  bool paletteRedefined_ = false;
  std::function<void(std::string_view)> reply_;
  bool cursorVisible_ = true;
  int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool cursorBlink_ = false;
};

}  // namespace support
