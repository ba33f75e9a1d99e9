#pragma once

// One scan-out of the emulated display: what a monitor would show.

#include <array>
#include <cstdint>

#include "screen/machine.h"

namespace terminal {

struct ScreenImage {
  std::array<std::uint8_t, screen::kVideoBytes> video{};
  std::array<screen::Rgb, 256> dac{};
  screen::CursorState cursor{};
  friend bool operator==(const ScreenImage&, const ScreenImage&) = default;
};

}  // namespace terminal
