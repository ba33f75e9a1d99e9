#pragma once

// Keys as the keyboard buffer holds them, for the tests to type.

#include <cstdint>
#include <string>

namespace support {

// An extended key: 0, then the scan code.
inline std::string ExtendedKey(std::uint8_t scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

}  // namespace support
