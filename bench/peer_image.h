#pragma once

// A picture of the console as ncurses is asked to draw it, and as a
// terminal showing our presenter's explicit colours must show it.

#include "ncurses_peer.h"
#include "screen/snapshot.h"

namespace bench {

// A blank shows no foreground and no blink, so it takes those of the
// nearest ink to its left in the row (nothing to switch between them), or
// its attribute's where there is none: ncurses is not made to spend bytes
// on what nobody sees, as our presenter does not.
PeerImage ForPeer(const screen::Snapshot& image, PeerColours colours);

}  // namespace bench
