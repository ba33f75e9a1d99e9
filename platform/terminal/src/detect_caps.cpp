#include "terminal/detect_caps.h"

#include <string_view>

namespace terminal {
namespace {

std::string_view Env(GetEnv getenv, const char* name) {
  const char* v = getenv(name);
  return v != nullptr ? std::string_view(v) : std::string_view();
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bytestream::ColourMode DetectColour(GetEnv getenv, const std::optional<TerminfoFacts>& terminfo) {
  // https://no-color.org: set and not empty.
  if (!Env(getenv, "NO_COLOR").empty()) return bytestream::ColourMode::Monochrome;
  std::string_view colorterm = Env(getenv, "COLORTERM");
  if (colorterm == "truecolor" || colorterm == "24bit") return bytestream::ColourMode::TrueColour;
  std::string_view term = Env(getenv, "TERM");
  if (terminfo) {
    if (terminfo->rgb || terminfo->tc) return bytestream::ColourMode::TrueColour;
    if (terminfo->colours >= 256) return bytestream::ColourMode::Palette256;
    // Fewer than the eight ANSI colours (vt100 has none at all).
    if (terminfo->colours < 8) return bytestream::ColourMode::Monochrome;
    return bytestream::ColourMode::Ansi16;
  }
  if (term.find("direct") != std::string_view::npos) return bytestream::ColourMode::TrueColour;
  if (term.find("256col") != std::string_view::npos) return bytestream::ColourMode::Palette256;
  return bytestream::ColourMode::Ansi16;
}

// Only terminals known to take DECSET 2026; inside tmux or screen the
// multiplexer decides what reaches the screen, and the outer terminal's
// variables say nothing about it.
bool DetectSynchronizedUpdate(GetEnv getenv, const std::optional<TerminfoFacts>& terminfo) {
  std::string_view term = Env(getenv, "TERM");
  if (StartsWith(term, "linux") || StartsWith(term, "screen") || StartsWith(term, "tmux")) {
    return false;
  }
  if (!Env(getenv, "TMUX").empty() || !Env(getenv, "STY").empty()) return false;
  if (terminfo && terminfo->sync) return true;
  std::string_view program = Env(getenv, "TERM_PROGRAM");
  if (program == "WezTerm" || program == "iTerm.app" || program == "ghostty") return true;
  if (!Env(getenv, "KITTY_WINDOW_ID").empty()) return true;
  for (std::string_view known :
       {"xterm-kitty", "alacritty", "foot", "foot-extra", "wezterm", "xterm-ghostty", "contour"}) {
    if (term == known) return true;
  }
  return false;
}

}  // namespace

bytestream::TerminalCaps DetectCaps(GetEnv getenv, const std::optional<TerminfoFacts>& terminfo,
                                    bool utf8) {
  bytestream::TerminalCaps caps;
  caps.colour = DetectColour(getenv, terminfo);
  caps.utf8 = utf8;
  caps.synchronizedUpdate = DetectSynchronizedUpdate(getenv, terminfo);
  // Only where the entry says so: without it an erase may leave the
  // terminal's default background.
  caps.backColourErase = terminfo && terminfo->bce;
  caps.repeat = terminfo && terminfo->rep;
  // The Linux console takes OSC for its own palette sequences and would
  // print the rest of the question; without colours there is no palette.
  const bool linuxConsole = StartsWith(Env(getenv, "TERM"), "linux");
  const bool monochrome = caps.colour == bytestream::ColourMode::Monochrome;
  caps.paletteQuery = !linuxConsole && !monochrome;
  // The Linux console would show part of the sequence; without colours the
  // theme's own cursor already stands out against the theme's own colours.
  caps.cursorColour = !linuxConsole && !monochrome;
  return caps;
}

bool KnowsCursorShapes(GetEnv getenv) {
  return !StartsWith(Env(getenv, "TERM"), "linux");
}

}  // namespace terminal
