#pragma once

// Whether a key stream holds only keys a PC keyboard can produce.

#include <optional>
#include <string>
#include <string_view>

namespace bytestream_fuzz {

// Nothing when every key in `keys` is a character 1-255, or 0 followed by a
// scan code of the PC keyboard's keys; otherwise what is wrong and where.
std::optional<std::string> InvalidPcKey(std::string_view keys);

}  // namespace bytestream_fuzz
