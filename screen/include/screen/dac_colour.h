#pragma once

// From the DAC's 6-bit entries to the 8-bit colours a real display shows:
// the one mapping that every backend uses.

#include <array>
#include <cstdint>

#include "screen/machine.h"

namespace screen {

struct Rgb8 {
  std::uint8_t red = 0, green = 0, blue = 0;
  friend constexpr bool operator==(const Rgb8&, const Rgb8&) = default;
};

// 6-bit DAC intensities scaled to 8 bits, rounded (63 -> 255, 42 -> 170).
constexpr Rgb8 ScaleDacColour(Rgb dac) {
  auto scale = [](std::uint8_t v) { return static_cast<std::uint8_t>(((v & 63) * 255 + 31) / 63); };
  return {scale(dac.red), scale(dac.green), scale(dac.blue)};
}

// Text colour 0-15 of an attribute, through the attribute controller and the
// DAC, as the monitor shows it.
constexpr Rgb8 TextColourRgb(const std::array<Rgb, 256>& dac, int colour) {
  return ScaleDacColour(dac[DacIndexOfColour(colour)]);
}

}  // namespace screen
