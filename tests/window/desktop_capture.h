#pragma once

// The program in a window on a private X server, and what that server
// shows of it: the window's pixels read back (XGetImage), cut into the 80x25
// cells at the window's scale and held against the VGA font's glyphs in the
// colours of each cell's attribute; the window's place and the desktop's
// usable area as a window manager states them (EWMH).

#include <SDL.h>
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "screen/snapshot.h"
#include "support/scratch_dir.h"

namespace window {

// The program (app::RunProgram) in a window on `display`, in a child
// process in a scratch folder. At each wait for a key, with every key
// before taken, it reports the screen it last showed and stops until told
// to go on with the next step's events. The window is not drawn in while
// it is stopped, so a capture then sees one picture.
class ProgramInWindow {
 public:
  ProgramInWindow(const std::string& display, bool monitorAspect,
                  std::deque<std::vector<SDL_Event>> steps);
  ~ProgramInWindow();
  ProgramInWindow(const ProgramInWindow&) = delete;
  ProgramInWindow& operator=(const ProgramInWindow&) = delete;

  // The screen at the next wait for a key; nothing when the run ended or
  // did not get there in 20 s.
  std::optional<screen::Snapshot> NextKeyWait();
  // Posts the next step's events (none when the steps are done) and lets
  // the program run on.
  void GoOn();

 private:
  support::ScratchDir dir_;
  pid_t pid_ = -1;
  int reportFd_ = -1;  // the child's screens
  int goFd_ = -1;      // one byte a step
};

// A rectangle on the X screen, or a window's inside.
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// What a window manager adds round a window.
struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// A window's pixels as the X server shows them, 0xRRGGBB each.
struct WindowImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// A connection of the test's own to the server.
class DesktopClient {
 public:
  explicit DesktopClient(const std::string& display);
  ~DesktopClient();
  DesktopClient(const DesktopClient&) = delete;
  DesktopClient& operator=(const DesktopClient&) = delete;

  bool connected() const { return display_ != nullptr; }
  // The program's window (titled "vorlaine-appgen") once it is mapped; 0
  // when there is none.
  unsigned long ProgramWindow();
  WindowImage Capture(unsigned long window);
  // The window's inside, in screen coordinates.
  ScreenRect Place(unsigned long window);
  // A window manager has said it runs (_NET_SUPPORTING_WM_CHECK).
  bool WindowManagerRuns();
  // The first desktop's usable area (_NET_WORKAREA).
  std::optional<ScreenRect> WorkArea();
  // The frame the window manager put round `window` (_NET_FRAME_EXTENTS).
  std::optional<FrameExtents> Frame(unsigned long window);
  // Asks for the window's inside to be `width` x `height`, as a user's
  // drag of its edge does (through the window manager, when one runs).
  void Resize(unsigned long window, int width, int height);

 private:
  void* display_ = nullptr;  // Xlib's Display, kept out of this header for its macros
};

// How the cells of a capture hold against the font.
struct CellMatch {
  int nonBlank = 0;  // cells whose glyph shows ink in a colour of its own
  int matching = 0;  // of them, those whose every pixel is the glyph's
  // The rows (1-25) with a non-blank cell that did not match.
  std::vector<int> rowsWithMismatches;
  std::string firstMismatch;  // where and what, for the failure message
  double Share() const { return nonBlank == 0 ? 0.0 : double(matching) / nonBlank; }
};

// Cuts `image` (the window's inside) into the 80x25 cells at the window's
// scale (whole multiples of 720x400, or of 720x540 at 4:3, centred; the
// whole picture scaled down by nearest pixel in a smaller window) and holds
// each against the glyph `shown` has there, in its attribute's colours
// through the DAC. The cursor's cell is left out: it blinks. Blinking text
// may be in either phase.
CellMatch MatchCells(const WindowImage& image, const screen::Snapshot& shown, bool monitorAspect);

// Expects at least 99 % of the non-blank cells to match, and, with
// `everyRow`, a match in every row that has one: nothing is cut off.
void ExpectTheFontsGlyphs(const WindowImage& image, const screen::Snapshot& shown,
                          bool monitorAspect, bool everyRow = false);

// What the window showed at the program's next wait for a key.
struct Capture {
  std::optional<screen::Snapshot> shown;  // nothing when the program stopped
  WindowImage image;
};

// Asks for the window's inside to be `width` x `height`, gives it a second
// to change, lets the program go on to its next wait for a key and
// captures the window then.
Capture ResizeAndCapture(DesktopClient& desktop, ProgramInWindow& program, unsigned long window,
                         int width, int height);

}  // namespace window
