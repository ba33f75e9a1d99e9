#pragma once

// What the terminal in front of us can do, as the shell found out from the
// environment and terminfo.

namespace bytestream {

enum class ColourMode {
  Ansi16,
  Palette256,
  TrueColour,
  // The terminal's 16 indexed colours, each redefined (OSC 4) to the DAC
  // colour of one of the PC's 16: exact in any colour depth, and a palette
  // change is a change of those definitions, not of the cells.
  PcPalette,
  // No colours at all (NO_COLOR, or a terminal without them): the screen
  // shows as on a monochrome display adapter, in the terminal's own two
  // colours with bold, underline and reverse.
  Monochrome,
};

struct TerminalCaps {
  ColourMode colour = ColourMode::TrueColour;
  bool utf8 = true;
  bool synchronizedUpdate = true;  // DECSET 2026 brackets around a frame
  // Erasing (ED, EL, ECH) fills with the current background colour, so an
  // erase can draw blanks of any colour.
  bool backColourErase = true;
  // REP (CSI n b) repeats the last glyph drawn.
  bool repeat = true;
  // The terminal may be asked whether it lets its 16 indexed colours be
  // redefined (not on the Linux console, which would print the question).
  bool paletteQuery = true;
  // The cursor drawn in the colour OSC 12 gives it, as the PC draws it in
  // the colour of the character under it; OSC 112 takes the theme's back.
  bool cursorColour = true;
  // The glyphs go out as the CP437 bytes themselves (a board caller's
  // client decodes that code page); `utf8` is then not looked at.
  bool cp437 = false;
  // Only what every board client renders: CUP, SGR 0/1/5/7 with 30-37 and
  // 40-47 (the bright eight as bold), ED, EL, the cursor hidden or shown.
  // No relative moves, margins, REP, ECH, cursor shape or colour.
  bool boardSubset = false;
};

}  // namespace bytestream
