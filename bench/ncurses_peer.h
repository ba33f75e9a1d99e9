#pragma once

// The classic optimising renderer on the same work: ncurses drawing a
// sequence of screens into a pseudo-terminal, at full colour precision:
// extended colour pairs of the 256-colour palette (xterm-256color), direct
// colour (xterm-direct), or the 16 indexed colours set to the PC's with
// init_color (xterm-256color), as palette mode draws. Kept free of the project's headers:
// curses.h declares a `struct screen` of its own.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace bench {

enum class PeerColours { Palette256, Direct, Palette16 };

struct PeerCell {
  char32_t glyph = U' ';
  // An xterm 256-colour index, 0xRRGGBB in direct colour, or one of the 16
  // indexed colours in Palette16.
  int foreground = 0;
  int background = 0;
  bool blink = false;
};

struct PeerImage {
  std::array<PeerCell, 80 * 25> cells{};
  int cursorColumn = 1;  // 1-based
  int cursorRow = 1;
  bool cursorHidden = false;
  // Palette16: what each of the 16 indexed colours is to show, 0xRRGGBB.
  std::array<int, 16> palette{};
};

// The bytes ncurses writes for each image, drawn one after the other on a
// terminal that starts blank; entry 0 is the first paint.
std::vector<std::string> NcursesFrames(const std::vector<PeerImage>& images, PeerColours colours);

}  // namespace bench
