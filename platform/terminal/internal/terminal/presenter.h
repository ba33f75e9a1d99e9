#pragma once

// The frame encoder: what the terminal shows now and the next image of the
// emulated screen in, the bytes that take the terminal there out. Pure: no
// I/O, no clock.

#include <array>
#include <string>

#include "screen/snapshot.h"
#include "terminal/terminal_caps.h"
#include "terminal/row_scroll.h"
#include "terminal/terminal_view.h"

namespace terminal {

class Presenter {
 public:
  explicit Presenter(TerminalCaps caps);

  // The bytes that make the terminal show `next`, sent as one write.
  // Empty when nothing visible changed since the last one.
  std::string Frame(const screen::Snapshot& next);

  // Forgets what the terminal shows (first paint, resize, SIGCONT): the next
  // Frame clears and draws everything.
  void Invalidate();

  // A short notice, centred in a terminal smaller than 80x25. It clears the
  // terminal, so the next Frame draws everything.
  std::string SizeNotice(int columns, int rows);

  const TerminalCaps& caps() const { return caps_; }

 private:
  std::string FirstPaint(const screen::Snapshot& next, const TermGrid& grid);
  std::string Update(const TermGrid& grid, const CursorAppearance& cursor);
  std::string Bracketed(std::string body) const;

  // A frame's bytes and the view of the terminal once it has taken them.
  struct Attempt {
    std::string bytes;
    TerminalView view;
  };
  void Encode(const TermGrid& grid, const CursorAppearance& cursor, const RowScroll* scroll,
              Attempt& attempt) const;

  TerminalCaps caps_;
  TerminalView view_{};
  // Scratch space of Frame, kept here rather than on the stack (a grid and
  // a view are 24 and 26 KB; the program runs on a stack of 64 KB).
  TermGrid grid_{};
  std::array<Attempt, 2> attempts_{};
  bool valid_ = false;
};

}  // namespace terminal
