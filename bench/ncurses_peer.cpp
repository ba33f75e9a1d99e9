#include "ncurses_peer.h"

#define NCURSES_WIDECHAR 1
#include <fcntl.h>
#include <ncursesw/curses.h>
#include <pty.h>
#include <unistd.h>

#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace bench {
namespace {

// Written straight to the terminal after each refresh, past ncurses, to
// mark where its frame ends; an APC string no terminal would show.
constexpr std::string_view kFrameEnd = "\x1b_frame end\x1b\\";

// Reads the master side as the bytes come, so that a frame larger than the
// pseudo-terminal's buffer never blocks ncurses, and cuts the bytes into
// frames at the marks.
class FrameReader {
 public:
  explicit FrameReader(int master) : master_(master), thread_([this] { Run(); }) {}
  ~FrameReader() { thread_.join(); }  // ends when the master reads end of file

  // Waits for the bytes up to the next mark.
  std::string Next() {
    std::unique_lock<std::mutex> lock(mutex_);
    cut_.wait(lock, [this] { return pending_.find(kFrameEnd) != std::string::npos || done_; });
    std::size_t at = pending_.find(kFrameEnd);
    if (at == std::string::npos) throw std::runtime_error("ncurses' terminal closed");
    std::string frame = pending_.substr(0, at);
    pending_.erase(0, at + kFrameEnd.size());
    return frame;
  }

 private:
  void Run() {
    char buffer[65536];
    for (;;) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      std::lock_guard<std::mutex> lock(mutex_);
      if (n <= 0) {
        done_ = true;
        cut_.notify_all();
        return;
      }
      pending_.append(buffer, static_cast<std::size_t>(n));
      cut_.notify_all();
    }
  }

  int master_;
  std::mutex mutex_;
  std::condition_variable cut_;
  std::string pending_;
  bool done_ = false;
  std::thread thread_;
};

void MarkFrameEnd(int slave) {
  std::string_view mark = kFrameEnd;
  while (!mark.empty()) {
    ssize_t n = write(slave, mark.data(), mark.size());
    if (n <= 0) throw std::runtime_error("cannot mark a frame's end");
    mark.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Palette16: the indexed colours the image shows set where they changed,
// as palette mode sets them; `set` is what each was set to, -1 for never.
void SetColours(const PeerImage& image, std::array<int, 16>& set) {
  std::array<bool, 16> used{};
  for (const PeerCell& c : image.cells) {
    used[c.background & 15] = true;
    if (c.glyph != U' ') used[c.foreground & 15] = true;
  }
  auto permille = [](int v) { return (v * 1000 + 127) / 255; };
  for (int slot = 0; slot < 16; ++slot) {
    int rgb = image.palette[slot];
    if (!used[slot] || set[slot] == rgb) continue;
    init_color(static_cast<short>(slot), static_cast<short>(permille(rgb >> 16 & 255)),
               static_cast<short>(permille(rgb >> 8 & 255)),
               static_cast<short>(permille(rgb & 255)));
    set[slot] = rgb;
  }
}

void Draw(const PeerImage& image) {
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      const PeerCell& c = image.cells[row * 80 + column];
      int pair = alloc_pair(c.foreground, c.background);
      wchar_t wide[2] = {static_cast<wchar_t>(c.glyph), 0};
      cchar_t cell;
      // The pair goes in through the extended argument: short pair numbers
      // run out long before the colours of a fade do.
      setcchar(&cell, wide, c.blink ? A_BLINK : A_NORMAL, 0, &pair);
      mvadd_wch(row, column, &cell);
    }
  }
  // A hidden cursor is left where the drawing leaves it, as our presenter
  // does; ncurses moves it only where it shows.
  leaveok(stdscr, image.cursorHidden ? TRUE : FALSE);
  curs_set(image.cursorHidden ? 0 : 1);
  if (!image.cursorHidden) move(image.cursorRow - 1, image.cursorColumn - 1);
  refresh();
}

}  // namespace

std::vector<std::string> NcursesFrames(const std::vector<PeerImage>& images, PeerColours colours) {
  const char* term = colours == PeerColours::Direct ? "xterm-direct" : "xterm-256color";
  int master = -1, slave = -1;
  struct winsize size = {25, 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
  std::setlocale(LC_ALL, "C.UTF-8");
  setenv("TERM", term, 1);
  FILE* out = fdopen(slave, "w");
  FILE* in = fdopen(dup(slave), "r");
  SCREEN* screen = newterm(term, out, in);
  if (screen == nullptr) throw std::runtime_error(std::string("ncurses does not know ") + term);
  set_term(screen);
  start_color();
  // The terminal's own default colours stand apart from every colour drawn:
  // ncurses otherwise takes its pair 0 (white on black) for them and leaves
  // black cells to the terminal's default background (direct black is 0).
  use_default_colors();
  noecho();
  // Let ncurses use the terminal's line insert and delete, as its scrolling
  // optimisation needs.
  idlok(stdscr, TRUE);
  idcok(stdscr, TRUE);
  std::vector<std::string> frames;
  {
    FrameReader reader(master);
    refresh();
    MarkFrameEnd(slave);
    reader.Next();  // set-up sequences are not part of any frame
    std::array<int, 16> set;
    set.fill(-1);
    if (colours == PeerColours::Palette16 && !can_change_color()) {
      throw std::runtime_error(std::string(term) + " cannot change its colours in ncurses");
    }
    for (const auto& image : images) {
      if (colours == PeerColours::Palette16) SetColours(image, set);
      Draw(image);
      MarkFrameEnd(slave);
      frames.push_back(reader.Next());
    }
    endwin();
    delscreen(screen);
    std::fclose(out);
    std::fclose(in);  // the last slave descriptor: the reader sees the end
  }
  close(master);
  return frames;
}

}  // namespace bench
