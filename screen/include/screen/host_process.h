#pragma once

// What the backends that run as a process of the host system share: the
// clock the console's time is taken from, and an end by a signal.

#include <cstdint>

namespace screen {

// CLOCK_MONOTONIC, in nanoseconds.
std::int64_t MonotonicNanos();

// Ends the process as `signal` ends it by default: the handler put back,
// the signal unblocked and raised (exit code 128 + signal should it not
// end the process).
[[noreturn]] void DieOfSignal(int signal);

}  // namespace screen
