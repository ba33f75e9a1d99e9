#pragma once

// The few facts the console reads from the terminal's compiled terminfo
// entry (term(5), both the 16-bit and the 32-bit number format, with the
// extended capabilities that tic -x writes).

#include <optional>
#include <string>
#include <string_view>

namespace terminal {

struct TerminfoFacts {
  int colours = -1;               // "colors", -1 when absent
  bool rgb = false;               // extended "RGB": direct colour
  bool tc = false;                // extended "Tc" (tmux's name for the same)
  bool sync = false;              // extended string "Sync": synchronized update
  bool bce = false;               // "bce": erasing fills with the current background
  bool cursorAddressing = false;  // "cup": the cursor can be moved anywhere
  bool rep = false;               // "rep": repeating the last glyph (REP)
};

// Reads a compiled entry; nothing for anything malformed.
std::optional<TerminfoFacts> ParseTerminfo(std::string_view compiled);

// Where the entry for `term` lies, searched as ncurses does: $TERMINFO,
// ~/.terminfo, $TERMINFO_DIRS, then the system directories. `getenv` is
// passed in so that tests can give their own environment.
std::optional<TerminfoFacts> ReadTerminfo(std::string_view term,
                                          const char* (*getenv)(const char*));

}  // namespace terminal
