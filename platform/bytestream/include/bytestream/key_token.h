#pragma once

// One piece of what a terminal sends as keyboard input, cut out of the byte
// stream but not yet given a meaning: a plain byte, a UTF-8 character, an
// escape sequence, a string, a byte of a paste.

#include <cstdint>
#include <string_view>

namespace bytestream {

struct KeyToken {
  enum class Kind {
    Text,             // a run of printable ASCII bytes, in `payload`
    Byte,             // a plain byte: ASCII or a control character
    Character,        // a UTF-8 character
    Esc,              // ESC with nothing after it in time
    AltByte,          // ESC, then a printable ASCII byte, Tab, BS or DEL; ESC ESC alone
    AltCharacter,     // ESC, then a UTF-8 character
    Csi,              // ESC [ parameters intermediates final
    Ss3,              // ESC O parameters final
    LinuxFunction,    // ESC [ [ final: the Linux console's F1-F5
    String,           // OSC, DCS, APC, PM or SOS and its payload, ended by ST or BEL
    PasteStart,       // ESC [ 200 ~
    PasteEnd,         // ESC [ 201 ~
    PastedText,       // a run of printable ASCII bytes of a paste, in `payload`
    PastedByte,       // a byte of a paste
    PastedCharacter,  // a UTF-8 character of a paste
  };
  Kind kind = Kind::Byte;
  std::uint8_t byte = 0;   // Byte, AltByte, PastedByte; the final byte of a sequence
  char32_t character = 0;  // Character, AltCharacter, PastedCharacter
  bool alt = false;        // Csi, Ss3, LinuxFunction: an ESC came before the sequence
  // The texts point into the tokeniser, valid only while the token is
  // being taken.
  std::string_view parameters;     // Csi, Ss3: the parameter bytes
  std::string_view intermediates;  // Csi: the intermediate bytes before the final
  char introducer = 0;             // String: the byte after ESC (']' OSC, 'P' DCS, ...)
  std::string_view payload;        // String: its text, up to its terminator; Text
};

// Where the tokeniser hands its tokens, one at a time, as they complete.
class KeyTokenSink {
 public:
  virtual void Take(const KeyToken& token) = 0;

 protected:
  ~KeyTokenSink() = default;
};

}  // namespace bytestream
