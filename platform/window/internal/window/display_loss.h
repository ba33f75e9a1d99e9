#pragma once

// The desktop display going away under the window: the X server ends (the
// desktop session is over), the client is killed, or the window is
// destroyed from outside. Xlib would end the process with status 1 and the
// marked forms unwritten; instead the run ends as on a hang-up, the forms
// written by the console's end hook. Nothing talks to the display after
// that.

namespace window {

// Watches for the loss of the display when SDL's video driver is x11
// (Xlib's I/O and protocol error handlers); other drivers are left as they
// are. Called again, it does nothing. Call once SDL's video is up and the
// console is bound.
void WatchForDisplayLoss();

// True once the display is gone: the window must not be drawn in, nor SDL
// shut down, which would talk to it.
bool DisplayLost();

}  // namespace window
