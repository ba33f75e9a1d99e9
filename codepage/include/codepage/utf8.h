#pragma once

// UTF-8, as terminals speak it.

#include <string>

namespace codepage {

// Appends the UTF-8 encoding of a code point (U+0000 to U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);

}  // namespace codepage
