#pragma once

// What the terminal in front of us can do, as the shell found out from the
// environment and terminfo.

namespace terminal {

enum class ColourMode { Ansi16, Palette256, TrueColour };

struct TerminalCaps {
  ColourMode colour = ColourMode::TrueColour;
  bool utf8 = true;
  bool synchronizedUpdate = true;  // DECSET 2026 brackets around a frame
};

}  // namespace terminal
