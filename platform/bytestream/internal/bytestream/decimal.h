#pragma once

// Numbers as escape sequences carry them: plain decimal digits.

#include <charconv>
#include <string>

namespace bytestream {

inline void AppendDecimal(std::string& out, int n) {
  char digits[12];  // "-2147483648"
  char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

}  // namespace bytestream
