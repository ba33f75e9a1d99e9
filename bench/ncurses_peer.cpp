#include "ncurses_peer.h"

#define NCURSES_WIDECHAR 1
#include <fcntl.h>
#include <ncursesw/curses.h>
#include <pty.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace bench {
namespace {

std::size_t Drain(int master) {
  std::size_t total = 0;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    total += static_cast<std::size_t>(n);
  }
  return total;
}

void Draw(const PeerImage& image) {
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const PeerCell& c = image.cells[row * 80 + column];
      int pair = alloc_pair(c.foreground, c.background);
      wchar_t wide[2] = {static_cast<wchar_t>(c.glyph), 0};
      cchar_t cell;
      setcchar(&cell, wide, c.blink ? A_BLINK : A_NORMAL, static_cast<short>(pair), nullptr);
      mvadd_wch(row, column, &cell);
    }
  }
  curs_set(image.cursorHidden ? 0 : 1);
  move(image.cursorRow - 1, image.cursorColumn - 1);
  refresh();
}

}  // namespace

std::vector<std::size_t> NcursesBytes(const std::vector<PeerImage>& images) {
  int master = -1, slave = -1;
  struct winsize size = {25, 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
  fcntl(master, F_SETFL, O_NONBLOCK);
  std::setlocale(LC_ALL, "C.UTF-8");
  setenv("TERM", "xterm-256color", 1);
  FILE* out = fdopen(slave, "w");
  FILE* in = fdopen(dup(slave), "r");
  SCREEN* screen = newterm("xterm-256color", out, in);
  set_term(screen);
  start_color();
  noecho();
  // Let ncurses use the terminal's line insert and delete, as its scrolling
  // optimisation needs.
  idlok(stdscr, TRUE);
  idcok(stdscr, TRUE);
  refresh();
  Drain(master);  // set-up sequences are not part of any frame
  std::vector<std::size_t> bytes;
  for (const auto& image : images) {
    Draw(image);
    bytes.push_back(Drain(master));
  }
  endwin();
  delscreen(screen);
  std::fclose(out);
  std::fclose(in);
  close(master);
  return bytes;
}

}  // namespace bench
