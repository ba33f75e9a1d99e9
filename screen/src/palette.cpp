/*
 * Steps every colour of the display down to black, going through the console's DAC ports for each
 * read and write.
 */
#include "screen/palette.h"

#include "screen/console.h"
#include "screen/screen_primitives.h"

namespace screen {

void GetDacEntry(std::uint8_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue) {
  Console& console = BoundConsole();
  // The index is sent once; the DAC then hands out red, green and blue in that order.
  console.OutPort(kPortDacReadIndex, index);
  red = console.InPort(kPortDacData);
  green = console.InPort(kPortDacData);
  blue = console.InPort(kPortDacData);
}

void SetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
  Console& console = BoundConsole();
  console.OutPort(kPortDacWriteIndex, index);
  console.OutPort(kPortDacData, red);
  console.OutPort(kPortDacData, green);
  console.OutPort(kPortDacData, blue);
}

void FadeToBlack() {
  auto down = [](std::uint8_t v) { return static_cast<std::uint8_t>(v > 0 ? v - 1 : 0); };
  // A 6-bit component of 63 reaches 0 after 63 passes; one of 10 gets there after ten and stays.
  for (int pass = 0; pass < 64; ++pass) {
    for (int index = 0; index < 256; ++index) {
      std::uint8_t r, g, b;
      GetDacEntry(static_cast<std::uint8_t>(index), r, g, b);
      SetDacEntry(static_cast<std::uint8_t>(index), down(r), down(g), down(b));
    }
    WaitRetrace();
  }
}

}  // namespace screen
