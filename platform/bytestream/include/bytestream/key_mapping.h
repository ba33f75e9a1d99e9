#pragma once

// The second stage of reading the keyboard: what each token means as PC
// keys. The table of the sequences terminals send for their keys (xterm,
// VT220, rxvt, the Linux console, kitty's CSI u) and the PC key code each
// one gives.

#include <string>

#include "bytestream/key_token.h"

namespace bytestream {

class KeyMapping {
 public:
  // Appends the PC keys `token` gives to `keys`: plain keys as one byte,
  // extended keys as 0 and the scan code; nothing for a token that is no
  // key the PC keyboard has.
  void Map(const KeyToken& token, std::string& keys);

 private:
  // Inside a paste, a CR just given: CR LF is one line end.
  bool pasteAfterCr_ = false;
};

}  // namespace bytestream
