#pragma once

// The terminal line discipline's mode while the program runs.

#include <termios.h>

namespace terminal {

// `original` made raw: no echo, no line editing, no signals from keys
// (Ctrl-C, Ctrl-Z and Ctrl-\ are keys), no flow control (Ctrl-S, Ctrl-Q are
// keys), no CR/LF translation either way, 8-bit characters; a read returns
// as soon as one byte is there.
termios RawMode(const termios& original);

}  // namespace terminal
