#pragma once

// Ports on 127.0.0.1 for the tests' own servers and listeners.

namespace support {

// A port of the loopback nobody listened on a moment ago, above the
// privileged ones; 0 when none could be had.
int FreeLoopbackPort();

}  // namespace support
