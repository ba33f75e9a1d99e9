#pragma once

// One piece of what a terminal sends as keyboard input, cut out of the byte
// stream but not yet given a meaning: a plain byte, a UTF-8 character, an
// escape sequence, a string, a byte of a paste.

#include <cstdint>
#include <string>

namespace terminal {

struct KeyToken {
  enum class Kind {
    Byte,             // a plain byte: ASCII or a control character
    Character,        // a UTF-8 character
    Esc,              // ESC with nothing after it in time
    AltByte,          // ESC, then a printable ASCII byte
    AltCharacter,     // ESC, then a UTF-8 character
    Csi,              // ESC [ parameters intermediates final
    Ss3,              // ESC O parameters final
    LinuxFunction,    // ESC [ [ final: the Linux console's F1-F5
    String,           // OSC, DCS, APC, PM or SOS and its payload, ended by ST or BEL
    PasteStart,       // ESC [ 200 ~
    PasteEnd,         // ESC [ 201 ~
    PastedByte,       // a byte of a paste
    PastedCharacter,  // a UTF-8 character of a paste
  };
  Kind kind = Kind::Byte;
  std::uint8_t byte = 0;      // Byte, AltByte, PastedByte; the final byte of a sequence
  char32_t character = 0;     // Character, AltCharacter, PastedCharacter
  bool alt = false;           // Csi, Ss3, LinuxFunction: an ESC came before the sequence
  std::string parameters;     // Csi, Ss3: the parameter bytes
  std::string intermediates;  // Csi: the intermediate bytes before the final
  char introducer = 0;        // String: the byte after ESC (']' OSC, 'P' DCS, ...)
  std::string payload;        // String: its text, up to its terminator
};

}  // namespace terminal
