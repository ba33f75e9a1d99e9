#pragma once

// Terminals the presenter tests and the benchmarks draw for.

#include "terminal/terminal_caps.h"

namespace support {

// A terminal of `mode` that takes no synchronised-update brackets, so that
// the bytes of a frame are its changes alone.
inline terminal::TerminalCaps UnbracketedCaps(terminal::ColourMode mode) {
  return {.colour = mode, .synchronizedUpdate = false};
}

}  // namespace support
