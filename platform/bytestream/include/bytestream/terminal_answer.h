#pragma once

// What a terminal sends back when the console asks it something (its cursor
// position, its device attributes, one of its palette colours). The key
// decoder recognises these among the typed bytes and hands them out apart
// from the keys: an answer never reaches the program as keys.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bytestream/key_token.h"
#include "screen/dac_colour.h"

namespace bytestream {

struct TerminalAnswer {
  enum class Kind {
    CursorPosition,    // CSI row ; column R
    DeviceAttributes,  // CSI ? parameters c (primary device attributes)
    PaletteColour,     // OSC 4 ; index ; colour, ended by ST or BEL
  };
  Kind kind = Kind::DeviceAttributes;
  int row = 0;     // CursorPosition, 1-based
  int column = 0;  // CursorPosition, 1-based
  int index = -1;  // PaletteColour: the palette entry
  // PaletteColour: the colour as sent ("rgb:0000/0000/0000");
  // DeviceAttributes: the parameters as sent ("?62;22").
  std::string text;
};

// Whether `token` is an answer; if so, appends what it says to `answers`
// (an OSC 4 string may carry several colours). A cursor position report
// looks like a key (CSI 1 ; 2 R is Shift-F3) and counts as an answer only
// while a query for it is out.
bool TakeAnswer(const KeyToken& token, bool cursorQueryOut, std::vector<TerminalAnswer>& answers);

// A colour as a terminal answers it ("rgb:R/G/B", 1 to 4 hex digits a
// channel, or "#rrggbb"), scaled to 8 bits; nothing for any other form.
std::optional<screen::Rgb8> AnsweredColour(std::string_view text);

}  // namespace bytestream
