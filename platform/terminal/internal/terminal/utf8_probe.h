#pragma once

// Whether the terminal decodes UTF-8 when the locale does not say so (an
// ssh login without LANG): one two-byte character at the top left, with the
// cursor hidden, then a cursor position query. A UTF-8 terminal has moved
// one column, any other two.

#include <optional>
#include <string>

#include "bytestream/terminal_answer.h"
#include "screen/machine.h"

namespace terminal {

// The first frame waits no longer for the answer; without one the ASCII
// stand-ins stay.
inline constexpr screen::Nanos kUtf8ProbeWait = 100'000'000;

// The character (a no-break space, invisible either way) and the query.
std::string Utf8ProbeSequence();
// Erases what the probe drew, whichever way the terminal took it.
std::string Utf8ProbeErase();

// What a cursor position answer says: whether the terminal decodes UTF-8;
// nothing for an answer that cannot be the probe's.
std::optional<bool> Utf8FromAnswer(const bytestream::TerminalAnswer& answer);

}  // namespace terminal
