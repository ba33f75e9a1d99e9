#pragma once

// The classic optimising renderer on the same work: ncurses, in 256-colour
// mode, drawing a sequence of screens into a pseudo-terminal. Kept free of
// the project's headers: curses.h declares a `struct screen` of its own.

#include <array>
#include <cstddef>
#include <vector>

namespace bench {

struct PeerCell {
  char32_t glyph = U' ';
  short foreground = 0;  // xterm 256-colour indexes
  short background = 0;
  bool blink = false;
};

struct PeerImage {
  std::array<PeerCell, 80 * 25> cells{};
  int cursorColumn = 1;  // 1-based
  int cursorRow = 1;
  bool cursorHidden = false;
};

// Bytes ncurses writes for each image, drawn one after the other on a
// terminal that starts blank; entry 0 is the first paint.
std::vector<std::size_t> NcursesBytes(const std::vector<PeerImage>& images);

}  // namespace bench
