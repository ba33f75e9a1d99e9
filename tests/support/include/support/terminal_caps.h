#pragma once

// Terminals the presenter tests and the benchmarks draw for.

#include "bytestream/terminal_caps.h"

namespace support {

// A terminal of `mode` that takes no synchronised-update brackets, so that
// the bytes of a frame are its changes alone.
inline bytestream::TerminalCaps UnbracketedCaps(bytestream::ColourMode mode) {
  return {.colour = mode, .synchronizedUpdate = false};
}

}  // namespace support
