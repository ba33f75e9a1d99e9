#pragma once

// The code a step of the program ends the run with on the headless console
// (where the end is a screen::ProgramExit), or nothing when it returns.

#include <optional>

#include "screen/headless_console.h"

namespace support {

template <typename Step>
std::optional<int> ExitCodeOf(Step&& step) {
  try {
    step();
  } catch (const screen::ProgramExit& exit) {
    return exit.code;
  }
  return std::nullopt;
}

}  // namespace support
