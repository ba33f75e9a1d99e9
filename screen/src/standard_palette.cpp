#include "screen/machine.h"

namespace screen {

// Mode 3 loads the EGA-compatible palette into DAC entries 0-63: each index
// is rgbRGB, lower-case bits worth 2/3 of full intensity, upper-case 1/3.
// Entries 64-255 repeat it.
std::array<Rgb, 256> StandardVgaPalette() {
  std::array<Rgb, 256> p{};
  for (int i = 0; i < 256; ++i) {
    int e = i & 63;
    auto level = [e](int twoThirdsBit, int oneThirdBit) {
      return static_cast<std::uint8_t>(((e >> twoThirdsBit) & 1) * 42 +
                                       ((e >> oneThirdBit) & 1) * 21);
    };
    p[i] = Rgb{level(2, 5), level(1, 4), level(0, 3)};
  }
  return p;
}

}  // namespace screen
