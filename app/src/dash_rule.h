#pragma once

// The rules of the saving screen and the form files: runs of "─" (byte 196)
// with a "-" before each run.

#include <initializer_list>
#include <string>

namespace app {

inline std::string DashRule(std::initializer_list<int> runs) {
  std::string rule;
  for (int run : runs) {
    rule += '-';
    rule.append(static_cast<std::size_t>(run), '\xC4');
  }
  return rule;
}

}  // namespace app
