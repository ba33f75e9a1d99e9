#pragma once

// A one-line field editor inside an open window.

#include <cstdint>

#include "screen/pstring.h"
#include "toolkit/window.h"

namespace toolkit {

// Edits `value` in place at window-relative (column, row). Returns 0 for
// Enter, 27 for Esc (with returnOnEsc), or the scan code of the extended key
// that ended the edit (with returnExtendedKeys). Every way out stores the
// edited text into `value`.
std::uint8_t EditLine(std::uint8_t column, std::uint8_t row, PString& value,
                      std::uint16_t maxLength, char fillChar, char maskChar, bool startEmpty,
                      bool masked, bool numericOnly, bool returnExtendedKeys, bool returnOnEsc,
                      Window& window);

// The first n characters of text; empty when n is below 1.
PString LeftStr(const PString& text, int n);

}  // namespace toolkit
