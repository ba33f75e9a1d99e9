#pragma once

// The one editor for all seven forms: the form picture drops in, the stored
// values are painted into its slots, and the fields are edited one at a time
// in a ring until Esc.

#include <cstdint>

#include "screen/pstring.h"

namespace app {

// Runs the editor for kind 1-7 and returns when the user leaves the form with
// Esc. Every edit, the one under way at Esc included, stays in the kind's
// values.
void EditForm(int kind);

// A field in its resting look: the value in attr, then "·" in 0x08 up to
// width.
void PaintField(std::uint8_t column, std::uint8_t row, std::uint8_t attr, std::uint8_t width,
                const screen::PString& value);

// n copies of ch; empty when n is below 1, at most 255 characters.
screen::PString RepeatChar(char ch, std::int16_t n);

// A field whose value is a secret (the board's new user password): it shows
// one mask character per character, while edited and at rest.
bool IsSecretField(int kind, int field);
inline constexpr char kSecretMask = '*';

}  // namespace app
