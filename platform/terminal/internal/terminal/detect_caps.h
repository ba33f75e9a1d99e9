#pragma once

// What the terminal in front of the program can do, from its environment
// variables and its terminfo entry. Where the environment does not say,
// the choice is the safe one: fewer colours, no synchronized update.

#include <optional>

#include "bytestream/presenter.h"
#include "terminal/terminfo.h"

namespace terminal {

using GetEnv = const char* (*)(const char*);

// `utf8` is whether the locale's character set is UTF-8.
bytestream::TerminalCaps DetectCaps(GetEnv getenv, const std::optional<TerminfoFacts>& terminfo,
                                    bool utf8);

// Whether the terminal takes DECSCUSR (cursor shape); the Linux console
// would print part of it.
bool KnowsCursorShapes(GetEnv getenv);

}  // namespace terminal
