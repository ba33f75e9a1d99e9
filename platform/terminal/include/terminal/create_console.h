#pragma once

// Picks the console the program runs on: the terminal console, when both
// standard input and standard output are a terminal.

#include <memory>
#include <string>

#include "screen/console.h"

namespace terminal {

// Nothing (and `*whyNot` says why, in words that follow the program's name)
// when the program has no terminal to run in, or one that cannot place the
// cursor; then nothing about the process or the terminal has been changed.
// Otherwise the terminal is taken over until the console ends the run.
std::unique_ptr<screen::Console> CreateConsole(std::string* whyNot);

}  // namespace terminal
