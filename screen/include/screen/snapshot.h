#pragma once

// One picture of the emulated console as a display scans it out: what every
// backend draws a frame from, and what the headless console records.

#include <array>
#include <cstdint>

#include "screen/machine.h"

namespace screen {

struct Snapshot {
  std::array<std::uint8_t, kVideoBytes> video{};
  std::array<Rgb, 256> dac{};
  CursorState cursor{};
  // The frame-clock index at which it was taken: a pixel display derives the
  // cursor's and the blinking text's phases from it.
  std::int64_t frame = 0;
};

// The same picture, whenever it was taken.
inline bool SameScreen(const Snapshot& a, const Snapshot& b) {
  return a.video == b.video && a.dac == b.dac && a.cursor == b.cursor;
}

inline Snapshot TakeSnapshot(const Machine& m, std::int64_t frame) {
  return Snapshot{m.video, m.dac.entries, m.cursor, frame};
}

}  // namespace screen
