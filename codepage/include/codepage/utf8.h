#pragma once

// UTF-8, as terminals speak it.

#include <optional>
#include <string>
#include <string_view>

namespace codepage {

// Appends the UTF-8 encoding of a code point (U+0000 to U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);

// The code points of `text`; nothing when it is not well-formed UTF-8
// (a stray or missing continuation byte, an overlong form, a surrogate, a
// value beyond U+10FFFF).
std::optional<std::u32string> DecodeUtf8(std::string_view text);

}  // namespace codepage
