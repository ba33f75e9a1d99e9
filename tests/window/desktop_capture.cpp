/*
 * Runs the program in a forked child with its window on an X display, and measures what the X
 * server shows of it. Two pipes keep the sides in step: at each key wait the child writes the
 * snapshot it last showed and blocks until it reads one byte. NextKeyWait() takes the snapshot,
 * DesktopClient reads the window's pixels while the child stands still, and GoOn() sends the byte.
 * MatchCells then compares pixels with snapshot, so a capture belongs between NextKeyWait() and
 * GoOn().
 */
#include "desktop_capture.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

#include "key_wait_window.h"
#include "program_in_window.h"
#include "screen/dac_colour.h"
#include "vga/cp437_font.h"

// Last: its macros (None, Bool) clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace window {
namespace {

// The window that reports each wait for a key and waits to be told to go on.
class ReportingWindow : public KeyWaitWindow {
 public:
  ReportingWindow(bool monitorAspect, std::deque<std::vector<SDL_Event>> steps, int reportFd,
                  int goFd)
      : KeyWaitWindow(WindowOptions{.monitorAspect = monitorAspect}),
        steps_(std::move(steps)),
        reportFd_(reportFd),
        goFd_(goFd) {}

 protected:
  // Keeps a copy of each screen, so that AtKeyWait() can report the one last shown.
  bool Show(const screen::Snapshot& snapshot) override {
    shown_ = snapshot;
    return WindowBackend::Show(snapshot);
  }
  void AtKeyWait() override {
    // The snapshot crosses the pipe as raw bytes. That works because the child is a fork of the
    // reader, with the same layout, and it requires that Snapshot hold no pointers.
    if (write(reportFd_, &shown_, sizeof shown_) != static_cast<ssize_t>(sizeof shown_)) _exit(94);
    char go = 0;
    if (read(goFd_, &go, 1) != 1) _exit(0);  // the test is over
    if (steps_.empty()) return;
    for (SDL_Event& e : steps_.front()) SDL_PushEvent(&e);
    steps_.pop_front();
  }

 private:
  std::deque<std::vector<SDL_Event>> steps_;
  int reportFd_;
  int goFd_;
  screen::Snapshot shown_;
};

[[noreturn]] void RunInChild(const std::filesystem::path& dir, const std::string& display,
                             bool monitorAspect, std::deque<std::vector<SDL_Event>> steps,
                             int reportFd, int goFd) {
  std::filesystem::current_path(dir);
  const rlimit noCore{0, 0};
  // A child that dies of a signal must not leave a core file in the scratch folder.
  setrlimit(RLIMIT_CORE, &noCore);
  // Both variables must be set before video starts, as SDL reads them when it picks its driver and
  // opens the display.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("DISPLAY", display.c_str(), 1);
  StartVideoOrExit();
  RunProgramInWindow(new ReportingWindow(monitorAspect, std::move(steps), reportFd, goFd));
}

// An error from the server (a window gone, or a capture of a window partly
// off the screen) fails the check that made the request, not the process.
bool gXError = false;
int NoteXError(Display*, XErrorEvent*) {
  gXError = true;
  return 0;
}

Display* X(void* display) {
  return static_cast<Display*>(display);
}

// A property of CARDINALs (longs in Xlib's hands); empty when not set.
std::vector<long> Cardinals(Display* d, Window w, const char* name) {
  std::vector<long> values;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 64, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr) {
    // A property of another type comes back with a count of 0, so it too gives an empty list.
    if (format == 32) {
      const long* longs = reinterpret_cast<const long*>(data);
      values.assign(longs, longs + count);
    }
    XFree(data);
  }
  return values;
}

// Searches depth first, the window before its children, since a window manager puts the program's
// window inside a frame of its own. A window with the right title that is not yet viewable is
// passed over, and the result is 0 if no other fits.
Window FindTitled(Display* d, Window w, const char* title) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) != 0 && name != nullptr) {
    const bool found = std::strcmp(name, title) == 0;
    XFree(name);
    XWindowAttributes a;
    if (found && XGetWindowAttributes(d, w, &a) != 0 && a.map_state == IsViewable) return w;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &count) != 0) {
    for (unsigned i = 0; i < count && found == 0; ++i) found = FindTitled(d, children[i], title);
    if (children != nullptr) XFree(children);
  }
  return found;
}

// The shift that brings a colour mask's lowest bit to bit 0.
int LowestBit(unsigned long mask) {
  // For 0xFF00 the shift is 8. A mask of 0 gives 0, where the loop would otherwise never end.
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) mask >>= 1, ++shift;
  return shift;
}

}  // namespace

ProgramInWindow::ProgramInWindow(const std::string& display, bool monitorAspect,
                                 std::deque<std::vector<SDL_Event>> steps) {
  // If a pipe can't be made, both descriptors stay -1: NextKeyWait() then returns nothing and
  // GoOn() does nothing.
  int report[2], go[2];
  if (pipe(report) != 0) return;
  if (pipe(go) != 0) {
    close(report[0]);
    close(report[1]);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    // The child must drop the parent's ends. With go[1] still open here, its own read would never
    // see the end of the pipe once the parent is gone.
    close(report[0]);
    close(go[1]);
    try {
      RunInChild(dir_.path(), display, monitorAspect, std::move(steps), report[1], go[0]);
    } catch (...) {
    }
    // Leaves by _exit, so that a child whose setup or run threw never returns into the test runner
    // or runs the parent's exit handlers.
    _exit(92);
  }
  // With this copy of the write end open, the read in NextKeyWait() would not notice the child's
  // death and would wait out its timeout.
  close(report[1]);
  close(go[0]);
  reportFd_ = report[0];
  goFd_ = go[1];
}

ProgramInWindow::~ProgramInWindow() {
  // Closing the pipe lets a child stopped at a key wait leave, and the kill ends one that is still
  // running. The wait reaps it before dir_ is destroyed, which happens after this body.
  if (goFd_ >= 0) close(goFd_);
  if (reportFd_ >= 0) close(reportFd_);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<screen::Snapshot> ProgramInWindow::NextKeyWait() {
  if (reportFd_ < 0) return std::nullopt;
  screen::Snapshot shown;
  auto* into = reinterpret_cast<char*>(&shown);
  std::size_t got = 0;
  // A pipe may hand over the snapshot in pieces, so it is gathered until whole. The 20 seconds
  // start anew with each piece, and a read of 0 bytes means that the child has ended.
  while (got < sizeof shown) {
    pollfd ready{reportFd_, POLLIN, 0};
    if (poll(&ready, 1, 20'000) != 1) return std::nullopt;
    const ssize_t n = read(reportFd_, into + got, sizeof shown - got);
    if (n <= 0) return std::nullopt;
    got += static_cast<std::size_t>(n);
  }
  return shown;
}

void ProgramInWindow::GoOn() {
  const char go = 1;
  if (goFd_ >= 0 && write(goFd_, &go, 1) != 1) {
    close(goFd_);
    goFd_ = -1;
  }
}

DesktopClient::DesktopClient(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
  // Xlib has one error handler for the whole process, and its default one exits; this replaces it
  // for every connection.
  XSetErrorHandler(NoteXError);
}

DesktopClient::~DesktopClient() {
  if (display_ != nullptr) XCloseDisplay(X(display_));
}

unsigned long DesktopClient::ProgramWindow() {
  // Needs connected() to be true, since DefaultRootWindow reads through the Display pointer.
  return FindTitled(X(display_), DefaultRootWindow(X(display_)), "vorlaine-appgen");
}

WindowImage DesktopClient::Capture(unsigned long window) {
  WindowImage image;
  XWindowAttributes a;
  if (XGetWindowAttributes(X(display_), window, &a) == 0) return image;
  // Cleared so that an earlier error doesn't count against this capture. The XSync after the
  // request makes sure that its errors have arrived before the flag is read. A failed capture
  // returns an image of 0x0.
  gXError = false;
  XImage* x = XGetImage(X(display_), window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  XSync(X(display_), False);
  if (x == nullptr || gXError) {
    if (x != nullptr) XDestroyImage(x);
    return image;
  }
  // The masks tell where the server keeps each channel. With a green mask of 0xFF00, pixel
  // 0x55AAFF gives 0xAA, which goes back in at bits 8 to 15. This relies on channels of eight
  // bits.
  const int r = LowestBit(x->red_mask), g = LowestBit(x->green_mask), b = LowestBit(x->blue_mask);
  image.width = a.width;
  image.height = a.height;
  image.pixels.resize(std::size_t(a.width) * a.height);
  for (int y = 0; y < a.height; ++y) {
    for (int px = 0; px < a.width; ++px) {
      const unsigned long p = XGetPixel(x, px, y);
      image.pixels[std::size_t(y) * a.width + px] =
          static_cast<std::uint32_t>(((p & x->red_mask) >> r) << 16 |
                                     ((p & x->green_mask) >> g) << 8 | ((p & x->blue_mask) >> b));
    }
  }
  XDestroyImage(x);
  return image;
}

ScreenRect DesktopClient::Place(unsigned long window) {
  ScreenRect place;
  XWindowAttributes a;
  if (XGetWindowAttributes(X(display_), window, &a) == 0) return place;
  // The attributes give x and y relative to the parent, which may be a window manager's frame, so
  // the window's corner is translated to the root instead.
  Window child = 0;
  XTranslateCoordinates(X(display_), window, DefaultRootWindow(X(display_)), 0, 0, &place.x,
                        &place.y, &child);
  place.width = a.width;
  place.height = a.height;
  return place;
}

bool DesktopClient::WindowManagerRuns() {
  Display* d = X(display_);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // The call also succeeds when the property is missing, so the count must be checked too.
  const bool set = XGetWindowProperty(
                       d, DefaultRootWindow(d), XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False),
                       0, 1, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                   count == 1;
  if (data != nullptr) XFree(data);
  return set;
}

std::optional<ScreenRect> DesktopClient::WorkArea() {
  const std::vector<long> v =
      Cardinals(X(display_), DefaultRootWindow(X(display_)), "_NET_WORKAREA");
  if (v.size() < 4) return std::nullopt;
  return ScreenRect{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
}

std::optional<FrameExtents> DesktopClient::Frame(unsigned long window) {
  const std::vector<long> v = Cardinals(X(display_), window, "_NET_FRAME_EXTENTS");
  if (v.size() < 4) return std::nullopt;
  // The property lists left, right, top, bottom, and the fields of FrameExtents must stay in that
  // order.
  return FrameExtents{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
}

void DesktopClient::Resize(unsigned long window, int width, int height) {
  XResizeWindow(X(display_), window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(X(display_), False);
}

CellMatch MatchCells(const WindowImage& image, const screen::Snapshot& shown, bool monitorAspect) {
  // Where the picture is: whole multiples of the logical picture where
  // they fit, else the whole of it scaled down, its aspect kept.
  const long lw = 720, lh = monitorAspect ? 540 : 400;
  long pw = 0, ph = 0;
  // An unscaled picture in a 1500x1000 window fits twice: 1440x800, with margins of 30 and 100. A
  // 360x400 window is too narrow, so the width decides: 360x200, with 100 above and below.
  if (image.width >= lw && image.height >= lh) {
    const long scale = std::min(image.width / lw, image.height / lh);
    pw = lw * scale;
    ph = lh * scale;
  } else if (image.width * lh <= image.height * lw) {
    pw = image.width;
    ph = image.width * lh / lw;
  } else {
    ph = image.height;
    pw = image.height * lw / lh;
  }
  const long px = (image.width - pw) / 2, py = (image.height - ph) / 2;

  // Each cell's pixels in the window, checked against both blink phases.
  constexpr int kCells = screen::kColumns * screen::kRows;
  // A cell is wrong in a phase as soon as one pixel disagrees with it. `seen` marks cells that got
  // at least one pixel; in a tiny window the others would pass for never having been wrong.
  std::vector<bool> wrongOn(kCells, false), wrongOff(kCells, false), seen(kCells, false);
  for (long y = py; y < py + ph; ++y) {
    const int sy = static_cast<int>((y - py) * 400 / ph);
    for (long x = px; x < px + pw; ++x) {
      const int sx = static_cast<int>((x - px) * 720 / pw);
      const int column = sx / 9, row = sy / 16, cell = row * screen::kColumns + column;
      const std::uint8_t glyph = shown.video[std::size_t(cell) * 2];
      const std::uint8_t attr = shown.video[std::size_t(cell) * 2 + 1];
      // The attribute's low four bits are the text colour, the next three the background and the
      // top bit blinking: 0x1E is colour 14 on colour 1, steady.
      const screen::Rgb8 fg = screen::TextColourRgb(shown.dac, attr & 0x0F);
      const screen::Rgb8 bg = screen::TextColourRgb(shown.dac, (attr >> 4) & 0x07);
      const std::uint8_t bits = vga::kCp437Font[glyph][sy % 16];
      // The ninth column repeats the eighth for the line-drawing glyphs.
      const int dx = sx % 9;
      // Bit 0x80 is the leftmost of the eight stored columns. For glyphs outside 0xC0 to 0xDF the
      // ninth column is background.
      const bool ink =
          dx < 8 ? (bits & (0x80 >> dx)) != 0 : glyph >= 0xC0 && glyph <= 0xDF && (bits & 1) != 0;
      const bool blinks = (attr & 0x80) != 0;
      const std::uint32_t got = image.At(static_cast<int>(x), static_cast<int>(y));
      auto rgb = [](screen::Rgb8 c) {
        return std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
      };
      seen[cell] = true;
      if (got != rgb(ink ? fg : bg)) wrongOn[cell] = true;
      // In the off phase blinking ink takes the background colour. For steady text both tests are
      // the same.
      if (got != rgb(ink && !blinks ? fg : bg)) wrongOff[cell] = true;
    }
  }
  CellMatch match;
  for (int cell = 0; cell < kCells; ++cell) {
    const int column = cell % screen::kColumns, row = cell / screen::kColumns;
    // The cursor's position counts from 1, the cells from 0.
    if (shown.cursor.column == column + 1 && shown.cursor.row == row + 1) continue;
    const std::uint8_t glyph = shown.video[std::size_t(cell) * 2];
    const std::uint8_t attr = shown.video[std::size_t(cell) * 2 + 1];
    const bool anyInk = std::any_of(vga::kCp437Font[glyph].begin(), vga::kCp437Font[glyph].end(),
                                    [](std::uint8_t bits) { return bits != 0; });
    if (!anyInk || (attr & 0x0F) == ((attr >> 4) & 0x07)) continue;
    ++match.nonBlank;
    if (seen[cell] && (!wrongOn[cell] || !wrongOff[cell])) {
      ++match.matching;
      continue;
    }
    // Cells are visited row by row, so comparing with the last entry is enough to list each row
    // once.
    if (match.rowsWithMismatches.empty() || match.rowsWithMismatches.back() != row + 1) {
      match.rowsWithMismatches.push_back(row + 1);
    }
    if (match.firstMismatch.empty()) {
      match.firstMismatch = "cell (" + std::to_string(column + 1) + ", " + std::to_string(row + 1) +
                            "), glyph " + std::to_string(glyph) + ", attribute " +
                            std::to_string(attr) + (seen[cell] ? "" : ", not on the window");
    }
  }
  return match;
}

void ExpectTheFontsGlyphs(const WindowImage& image, const screen::Snapshot& shown,
                          bool monitorAspect, bool everyRow) {
  const CellMatch match = MatchCells(image, shown, monitorAspect);
  // A screen of the program has far more than this in ink.
  EXPECT_GT(match.nonBlank, 100);
  EXPECT_GE(match.Share(), 0.99) << match.matching << " of " << match.nonBlank
                                 << " cells match; the first that does not: "
                                 << match.firstMismatch;
  // The share alone can hide a short row that was cut off: 4 wrong cells of 800 still pass. With
  // `everyRow` a single mismatch fails.
  if (everyRow && !match.rowsWithMismatches.empty()) {
    ADD_FAILURE() << "row " << match.rowsWithMismatches.front() << " does not show its cells ("
                  << match.firstMismatch << ")";
  }
}

Capture ResizeAndCapture(DesktopClient& desktop, ProgramInWindow& program, unsigned long window,
                         int width, int height) {
  using namespace std::chrono_literals;
  const ScreenRect before = desktop.Place(window);
  desktop.Resize(window, width, height);
  // Polls up to 50 times, 20 ms apart, as a window manager may apply the size later. The loop also
  // runs out quietly when the size never changes, for instance because the window already had it.
  for (int i = 0; i < 50; ++i) {
    const ScreenRect now = desktop.Place(window);
    if (now.width != before.width || now.height != before.height) break;
    std::this_thread::sleep_for(20ms);
  }
  // The program goes on only after the resize, so that its next picture is drawn at the new size.
  // It is stopped again once NextKeyWait() returns, and the capture then sees a finished picture.
  program.GoOn();
  Capture capture;
  capture.shown = program.NextKeyWait();
  if (capture.shown) capture.image = desktop.Capture(window);
  return capture;
}

}  // namespace window
