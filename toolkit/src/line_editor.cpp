#include "toolkit/line_editor.h"

#include <algorithm>

#include "screen/console.h"
#include "screen/key_codes.h"
#include "screen/screen_primitives.h"

namespace toolkit {
namespace {

using screen::kKeyBackspace;
using screen::kKeyEnter;
using screen::kKeyEsc;
using screen::kKeyExtended;
constexpr std::uint8_t kFirstPrintable = 32;
constexpr int kEditedFieldColour = 3;

// One running edit: where the field is, how it looks, and the text so far.
struct Field {
  int column = 0;
  int row = 0;
  int width = 0;  // the effective maxLength, at most the window's interior
  char fillChar = ' ';
  char maskChar = ' ';
  bool masked = false;
  Window* window = nullptr;
  PString text;
};

bool Qualifies(std::uint8_t key, bool numericOnly) {
  if (numericOnly) return (key >= '0' && key <= '9') || key == '.';
  return key >= kFirstPrintable;
}

void DrawEditField(const Field& f) {
  const int length = static_cast<int>(f.text.size());
  PString shown;
  for (int i = 0; i < length; ++i) shown.Append(f.masked ? f.maskChar : f.text[i]);
  for (int i = length; i < f.width; ++i) shown.Append(f.fillChar);
  // A text longer than a narrowed field shows only the cells the field has.
  shown.Truncate(static_cast<std::size_t>(f.width));
  Window& w = *f.window;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    screen::PutCell(w.X1 + f.column + static_cast<int>(i), w.Y1 + f.row, shown.Byte(i),
                    w.Colours[kEditedFieldColour]);
  }
  // On the first fill cell, or just right of a full field.
  const int cursorColumn = f.column + std::min(length, f.width);
  // Beyond 255 the cursor would be off the screen anyway.
  if (cursorColumn <= 255) {
    w.CursorTo(static_cast<std::uint8_t>(cursorColumn), static_cast<std::uint8_t>(f.row));
  }
}

}  // namespace

PString LeftStr(const PString& text, int n) {
  PString left = text;
  left.Truncate(n < 1 ? 0 : static_cast<std::size_t>(n));
  return left;
}

std::uint8_t EditLine(std::uint8_t column, std::uint8_t row, PString& value,
                      const EditOptions& options, Window& window) {
  const std::uint16_t maxLength = options.maxLength;
  // An unopened window ends the edit as Esc would, so a caller that moves on
  // by the result cannot spin on it.
  if (window.Hidden) return kKeyEsc;
  if (value.size() > maxLength) value.Truncate(maxLength);

  Field f;
  f.column = column;
  f.row = row;
  f.width = maxLength;
  if (column + maxLength > window.InnerWidth) f.width = std::max(0, window.InnerWidth - column + 1);
  f.fillChar = options.fillChar;
  f.maskChar = options.maskChar;
  f.masked = options.masked;
  f.window = &window;
  f.text = options.startEmpty ? PString() : value;
  const PString entryValue = value;

  screen::Console& console = screen::BoundConsole();
  std::uint8_t result = 0;
  bool done = false;
  DrawEditField(f);
  while (!done) {
    // Sleeps until a key comes; the screen shows the same as a polling loop.
    console.WaitForKey();
    const std::uint8_t key = console.NextKey();
    if (key == kKeyExtended) {
      const std::uint8_t scanCode = console.NextKey();
      if (options.returnExtendedKeys) {
        value = f.text;
        return scanCode;
      }
    } else {
      if (key == kKeyBackspace && !f.text.empty()) {
        f.text = LeftStr(f.text, static_cast<int>(f.text.size()) - 1);
      } else if (key == kKeyEnter) {
        done = true;
      } else if (key == kKeyEsc) {
        if (options.returnOnEsc) {
          result = kKeyEsc;
          done = true;
        } else {
          f.text = options.startEmpty ? PString() : entryValue;
        }
      }
      if (Qualifies(key, options.numericOnly) && static_cast<int>(f.text.size()) < f.width) {
        f.text.Append(static_cast<char>(key));
      }
    }
    DrawEditField(f);
    // The value follows every key, so a run that a hang-up ends while the
    // field is being edited still saves what was typed into it.
    value = f.text;
  }
  return result;
}

}  // namespace toolkit
