#pragma once

// What a terminal sends back when the console asks it something (its cursor
// position, its device attributes, one of its palette colours). The key
// decoder recognises these among the typed bytes and hands them out apart
// from the keys: an answer never reaches the program as keys.

#include <string>

namespace terminal {

struct TerminalAnswer {
  enum class Kind {
    CursorPosition,    // CSI row ; column R
    DeviceAttributes,  // CSI ? parameters c (primary device attributes)
    PaletteColour,     // OSC 4 ; index ; colour spec, ended by ST or BEL
  };
  Kind kind = Kind::DeviceAttributes;
  int row = 0;     // CursorPosition, 1-based
  int column = 0;  // CursorPosition, 1-based
  int index = -1;  // PaletteColour: the palette entry
  // PaletteColour: the colour spec as sent ("rgb:0000/0000/0000");
  // DeviceAttributes: the parameters as sent ("?62;22").
  std::string text;
};

}  // namespace terminal
