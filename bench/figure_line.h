#pragma once

// One line of the table: a measured figure beside its target.

#include <cstdio>
#include <string>

namespace bench {

// `target` is empty for a figure without one; then `met` is not shown.
inline void PrintFigure(const std::string& label, const std::string& value,
                        const std::string& target = {}, bool met = true) {
  std::printf("  %-48s %-26s %-12s %s\n", label.c_str(), value.c_str(), target.c_str(),
              target.empty() ? ""
              : met          ? "ok"
                             : "MISSED");
}

inline std::string Format(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

}  // namespace bench
