#pragma once

// Holds the peer to the same standard as our presenter: its bytes, fed to
// a real terminal emulator (libvterm), must show every image exactly.

#include <string>
#include <vector>

#include "ncurses_peer.h"

namespace bench {

// Empty when every frame shows its image cell for cell (glyph, background,
// and foreground and blink where there is ink) with the cursor; otherwise
// the first difference.
std::string PeerMismatch(const std::vector<PeerImage>& images,
                         const std::vector<std::string>& frames, PeerColours colours);

}  // namespace bench
