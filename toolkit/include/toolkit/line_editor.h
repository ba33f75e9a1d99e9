#pragma once

// A one-line field editor inside an open window.

#include <cstdint>

#include "screen/pstring.h"
#include "toolkit/window.h"

namespace toolkit {

// How a field is edited; callers name each option they set.
struct EditOptions {
  // The field's width, narrowed only where it would run past the window's
  // interior.
  std::uint16_t maxLength = 0;
  // Fills the field behind the text.
  char fillChar = ' ';
  // Shown for every character of a masked text.
  char maskChar = '\0';
  // Editing starts from an empty text rather than the stored value.
  bool startEmpty = false;
  bool masked = false;
  // Only digits and "." are accepted.
  bool numericOnly = false;
  // Any extended key ends the edit and comes back as its scan code.
  bool returnExtendedKeys = false;
  // Esc ends the edit with 27; otherwise it resets the text.
  bool returnOnEsc = false;
};

// Edits `value` in place at window-relative (column, row). Returns 0 for
// Enter, 27 for Esc (with returnOnEsc), or the scan code of the extended key
// that ended the edit (with returnExtendedKeys). Every way out stores the
// edited text into `value`.
std::uint8_t EditLine(std::uint8_t column, std::uint8_t row, PString& value,
                      const EditOptions& options, Window& window);

// The first n characters of text; empty when n is below 1.
PString LeftStr(const PString& text, int n);

}  // namespace toolkit
