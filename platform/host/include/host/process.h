#pragma once

// What every backend that runs as a process of the host system needs of it:
// the clock the console's time is taken from, and the ways the process ends.

#include <cstdint>
#include <string_view>

namespace host {

// CLOCK_MONOTONIC, in nanoseconds.
std::int64_t MonotonicNanos();

// Writes `report` (if not empty) to stderr, as much of it as stderr takes,
// then ends the process with `code` at once: no destructors, no atexit
// handlers, no buffered stream flushed.
[[noreturn]] void EndProcess(int code, std::string_view report);

// Ends the process as `signal` ends it by default: the handler put back,
// the signal unblocked and raised (exit code 128 + signal should it not
// end the process).
[[noreturn]] void DieOfSignal(int signal);

}  // namespace host
