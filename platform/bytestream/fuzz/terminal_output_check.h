#pragma once

// Whether a frame's bytes hold nothing a terminal would act on but the
// presenter's own control sequences. Screen content must only ever show: a
// glyph byte that slipped through as a control character, or a sequence the
// presenter does not send (OSC, DCS, APC, PM, SOS, a mode change), would
// let the screen's content drive the terminal.

#include <optional>
#include <string>
#include <string_view>

namespace bytestream_fuzz {

// Nothing when `frame` holds only printable text (valid UTF-8 without C1
// code points when `utf8`, plain ASCII otherwise) and complete sequences
// of the presenter's own: SGR with explicit colours, CUP, CHA, CUF, CUB,
// ED, EL, DECSTBM, IL, DL, SU, SD, DECSET and DECRST of the cursor,
// autowrap and synchronized-update modes, DECSCUSR, ESC 7 / ESC 8, and
// OSC 12 with the cursor's colour as #rrggbb. With `monochrome` the SGR
// may only give the terminal's own colours and the renditions bold,
// underline, blink and reverse. Otherwise what the first foreign byte or
// sequence is and where.
std::optional<std::string> ForeignControl(std::string_view frame, bool utf8,
                                          bool monochrome = false);

// Whether the last DECSTBM in `frame` set scroll margins rather than reset
// them: the terminal would go on scrolling only part of itself for
// whatever comes next (the next frame, the shell after the program).
bool LeavesScrollMarginsSet(std::string_view frame);

}  // namespace bytestream_fuzz
