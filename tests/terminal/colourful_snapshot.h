#pragma once

// A screen in every attribute once, over and over: all 16 colours in use,
// the DAC as the BIOS sets it, the cursor hidden.

#include "screen/machine.h"
#include "screen/snapshot.h"

namespace bytestream {

inline screen::Snapshot Colourful() {
  screen::Snapshot image;
  for (int i = 0; i < screen::kVideoBytes; i += 2) {
    image.video[i] = static_cast<std::uint8_t>('A' + (i / 2) % 26);
    image.video[i + 1] = static_cast<std::uint8_t>((i / 2) % 256);
  }
  image.dac = screen::StandardVgaPalette();
  image.cursor = {1, 1, screen::kHiddenCursorShape};
  return image;
}

}  // namespace bytestream
