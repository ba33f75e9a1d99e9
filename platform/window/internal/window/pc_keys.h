#pragma once

// SDL's keyboard events as the PC's keyboard gives them: the bytes the BIOS
// puts in the type-ahead buffer (a character, or 0 then a scan code).

#include <SDL.h>

#include <string>
#include <string_view>

namespace window {

// The PC key of a key press. Empty for keys the PC lacks, and for keys that
// type a character without Ctrl or Alt: those come as text input.
std::string PcKeyOfKeyDown(SDL_Keycode key, Uint16 modifiers);

// True when the text input that SDL sends after this key press is the same
// key again (a letter with Ctrl or Alt), to be dropped.
bool KeyDownTakesItsText(SDL_Keycode key, Uint16 modifiers);

// Typed text (UTF-8) as code page 437 bytes; characters that the PC cannot
// type are left out, and malformed text types nothing.
std::string PcBytesOfText(std::string_view utf8);

}  // namespace window
