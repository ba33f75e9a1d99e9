#pragma once

// From a DAC entry to a colour the terminal can show: 24-bit where it takes
// RGB, else the nearest entry of the xterm 256-colour cube and grey ramp,
// else the nearest of the 16 ANSI colours.

#include <cstdint>
#include <string>
#include <string_view>

#include "bytestream/terminal_caps.h"
#include "screen/dac_colour.h"
#include "screen/machine.h"

namespace bytestream {

using screen::Rgb8;

// A colour as the terminal is told it: an RGB triple in TrueColour mode, an
// index into the terminal's palette otherwise. `rgb` is what the colour is
// meant to look like (for an index, its nominal value).
struct TermColour {
  bool direct = false;
  std::uint8_t index = 0;
  Rgb8 rgb{};
  friend constexpr bool operator==(const TermColour&, const TermColour&) = default;
};

// The display's one DAC scaling, shared with the other backends.
using screen::ScaleDacColour;

// Nearest of xterm's colours 16-255 (6x6x6 cube, then 24 greys); the
// terminal's own colours 0-15 are left out because every theme changes them.
std::uint8_t NearestPalette256(Rgb8 colour);
Rgb8 Palette256Rgb(std::uint8_t index);  // 16-255

// Nearest of the 16 ANSI colours, taken at their PC values (ANSI 1 is red,
// PC colour 1 is blue; ANSI 3 is the PC's brown).
std::uint8_t NearestAnsi16(Rgb8 colour);
Rgb8 Ansi16Rgb(std::uint8_t index);  // 0-15

// Every mode but PcPalette, which maps PC colours, not RGB.
TermColour MapColour(Rgb8 colour, ColourMode mode);

// The indexed colour that stands for PC colour `pc` (0-15) in PcPalette
// mode: the ANSI colour of the same name (PC 1 blue is ANSI 4), so that a
// terminal whose palette was never set still shows roughly the right one.
std::uint8_t PcColourSlot(int pc);
TermColour PcPaletteColour(int pc);

// One entry of an OSC 4 string setting the indexed colour `slot` to
// `colour` (";4;#0000aa"): any number of them go between
// kPaletteStringStart and kPaletteStringEnd.
void AppendPaletteEntry(std::string& out, std::uint8_t slot, Rgb8 colour);
inline constexpr std::string_view kPaletteStringStart = "\x1b]4";
inline constexpr std::string_view kPaletteStringEnd = "\x1b\\";

// SGR parameters selecting `colour` as foreground or background, without
// the CSI and the final "m" (e.g. "38;5;37", "104", "48;2;0;0;170").
void AppendColourParams(std::string& out, const TermColour& colour, bool background,
                        ColourMode mode);

}  // namespace bytestream
