#pragma once

// Holds the peer to the same standard as our presenter: its bytes, fed to
// a real terminal emulator (libvterm), must show every image exactly.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ncurses_peer.h"

struct VTerm;

namespace bench {

// A libvterm terminal of 80x25, UTF-8.
class TerminalScreen {
 public:
  TerminalScreen();
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Whole UTF-8 sequences only: libvterm shows one split over two feeds as
  // U+FFFD.
  void Feed(std::string_view bytes);
  // Empty when the terminal shows `image` cell for cell (glyph, background,
  // and foreground and blink where there is ink) with the cursor;
  // otherwise the first difference.
  std::string Mismatch(const PeerImage& image, PeerColours colours) const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// Empty when every frame shows its image cell for cell (glyph, background,
// and foreground and blink where there is ink) with the cursor; otherwise
// the first difference.
std::string PeerMismatch(const std::vector<PeerImage>& images,
                         const std::vector<std::string>& frames, PeerColours colours);

}  // namespace bench
