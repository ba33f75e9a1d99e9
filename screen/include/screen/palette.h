#pragma once

// The VGA palette DAC through its ports, and the fade to black.

#include <cstdint>

namespace screen {

void GetDacEntry(std::uint8_t index, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);
void SetDacEntry(std::uint8_t index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
// 64 passes over all 256 entries, one level down per pass, one retrace wait
// after each pass.
void FadeToBlack();

}  // namespace screen
