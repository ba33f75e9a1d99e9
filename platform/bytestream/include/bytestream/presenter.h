#pragma once

// The frame encoder: what the terminal shows now and the next image of the
// emulated screen in, the bytes that take the terminal there out. Pure: no
// I/O, no clock.

#include <array>
#include <optional>
#include <string>

#include "bytestream/row_scroll.h"
#include "bytestream/terminal_caps.h"
#include "bytestream/terminal_view.h"
#include "screen/snapshot.h"

namespace bytestream {

class Presenter {
 public:
  explicit Presenter(TerminalCaps caps);

  // The bytes that make the terminal show `next`, sent as one write.
  // Empty when nothing visible changed since the last one.
  std::string Frame(const screen::Snapshot& next);

  // Forgets what the terminal shows (first paint, resize, SIGCONT): the next
  // Frame clears and draws everything.
  void Invalidate();

  // How many rows the terminal has: all 25 of the screen show in 25 or
  // more, rows 1-24 in 24 (the cursor hidden while it stands on row 25).
  // The next Frame draws everything.
  void SetTerminalRows(int rows);

  // A short notice, centred in a terminal smaller than 80x24: keys typed
  // while it stands are not taken. It clears the terminal, so the next Frame
  // draws everything.
  std::string SizeNotice(int columns, int rows);

  // From now on draws in ColourMode::PcPalette (once the terminal is known
  // to let its colours be redefined); the next Frame draws everything.
  void UsePaletteColours();

  // From now on draws the real glyphs in UTF-8 (the terminal turned out to
  // decode it, whatever the locale said); the next Frame draws everything.
  void UseUtf8Glyphs();

  const TerminalCaps& caps() const { return caps_; }

 private:
  std::string FirstPaint(const screen::Snapshot& next, const TermGrid& grid);
  std::string Update(const TermGrid& grid, const CursorAppearance& cursor);
  std::string Bracketed(std::string body) const;
  // One OSC 4 string for the 16 indexed colours that `grid` uses and that
  // does not show its PC colour's DAC entry yet.
  std::string PaletteChanges(const std::array<screen::Rgb, 256>& dac, const TermGrid& grid);
  // Says again whether the cursor shows (hidden where not known).
  void RepeatCursorVisibility(std::string& bytes);
  // The cursor as the terminal shows it: hidden below its last row, in the
  // colour of the character under it.
  CursorAppearance ShownCursor(const screen::Snapshot& next) const;

  // A frame's bytes and the view of the terminal once it has taken them.
  struct Attempt {
    std::string bytes;
    TerminalView view;
  };
  // With `clearIn`, the terminal is first erased in that background.
  void Encode(const TermGrid& grid, const CursorAppearance& cursor, const RowScroll* scroll,
              const TermColour* clearIn, Attempt& attempt) const;

  TerminalCaps caps_;
  TerminalView view_{};
  // Scratch space of Frame, kept here rather than on the stack (a grid and
  // a view are 24 and 26 KB; the program runs on a stack of 64 KB).
  TermGrid grid_{};
  std::array<Attempt, 2> attempts_{};
  int rows_ = screen::kRows;
  bool valid_ = false;
  // What the terminal's 16 indexed colours are set to, by slot; nothing
  // where not known. Only in PcPalette mode.
  std::array<std::optional<Rgb8>, 16> palette_{};
};

}  // namespace bytestream
