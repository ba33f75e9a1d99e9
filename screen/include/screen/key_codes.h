#pragma once

// The PC keyboard codes the system acts on, as NextKey returns them.

#include <cstdint>

namespace screen {

inline constexpr std::uint8_t kKeyExtended = 0;  // the scan code comes next
inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyEsc = 27;

inline constexpr std::uint8_t kScanUp = 72;
inline constexpr std::uint8_t kScanPgUp = 73;
inline constexpr std::uint8_t kScanDown = 80;
inline constexpr std::uint8_t kScanPgDn = 81;
inline constexpr std::uint8_t kScanIns = 82;

}  // namespace screen
