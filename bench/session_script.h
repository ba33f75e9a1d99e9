#pragma once

// The keys of one typical session: start, the light bar down to "rip", the
// form opened, a handle and a name typed, back to the menu, the same for
// the board form, Esc to the saving screen, a key to end. Each key is typed
// once the program waits for it.

#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct ScriptKey {
  std::string name;  // for the table: "Down", "typed n", ...
  std::string sent;  // what the terminal sends
  std::string
      pcCodes;  // what the program reads: plain keys as one byte, extended ones as 0, scan code
  bool loneEsc = false;  // only the terminal console's wait tells it from a sequence
};

std::vector<ScriptKey> TypicalSessionKeys();

// A form file the session leaves, and texts it must hold.
struct ExpectedFile {
  std::string name;
  std::vector<std::string> values;
};

std::vector<ExpectedFile> TypicalSessionFiles();

}  // namespace bench
