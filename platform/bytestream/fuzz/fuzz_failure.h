#pragma once

// A broken property ends the run the way a sanitizer report does: a message
// on stderr and abort(), which both libFuzzer and the replay driver catch
// and turn into a saved input.

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace bytestream_fuzz {

[[noreturn]] inline void Fail(std::string_view what, std::string_view detail = {}) {
  std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) {
    std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size()), detail.data());
  }
  std::abort();
}

inline void Check(bool holds, std::string_view what, std::string_view detail = {}) {
  if (!holds) Fail(what, detail);
}

}  // namespace bytestream_fuzz
