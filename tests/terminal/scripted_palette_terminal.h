#pragma once

// The palette side of a terminal emulator, played against what a program
// writes: it answers OSC 4 queries and the primary device attributes, and
// keeps its 16 indexed colours as OSC 4 and OSC 104 leave them. Like an
// xterm whose user ran a theme script: its colours are the theme's, its
// OSC 104 puts back its configured defaults instead.

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bytestream/terminal_answer.h"
#include "pty_session.h"

namespace terminal::testing {

using Palette16 = std::array<screen::Rgb8, 16>;

// xterm's configured colours.
inline Palette16 XtermDefaults() {
  return {{{0, 0, 0},
           {205, 0, 0},
           {0, 205, 0},
           {205, 205, 0},
           {0, 0, 238},
           {205, 0, 205},
           {0, 205, 205},
           {229, 229, 229},
           {127, 127, 127},
           {255, 0, 0},
           {0, 255, 0},
           {255, 255, 0},
           {92, 92, 255},
           {255, 0, 255},
           {0, 255, 255},
           {255, 255, 255}}};
}

// A user's own theme, no entry the same as xterm's or the PC's.
inline Palette16 UserTheme() {
  return {{{0x00, 0x2b, 0x36},
           {0xdc, 0x32, 0x2f},
           {0x85, 0x99, 0x00},
           {0xb5, 0x89, 0x00},
           {0x26, 0x8b, 0xd2},
           {0xd3, 0x36, 0x82},
           {0x2a, 0xa1, 0x98},
           {0xee, 0xe8, 0xd5},
           {0x07, 0x36, 0x42},
           {0xcb, 0x4b, 0x16},
           {0x58, 0x6e, 0x75},
           {0x65, 0x7b, 0x83},
           {0x83, 0x94, 0x96},
           {0x6c, 0x71, 0xc4},
           {0x93, 0xa1, 0xa1},
           {0xfd, 0xf6, 0xe3}}};
}

class ScriptedPaletteTerminal {
 public:
  struct Behaviour {
    bool takesSettings = true;               // false: answers queries, ignores settings
    std::string_view terminator = "\x1b\\";  // after each answer
  };

  ScriptedPaletteTerminal(Palette16 theme, Behaviour behaviour)
      : palette_(theme), behaviour_(behaviour) {}

  // Reads what the program wrote since the last call and types the answers.
  void Converse(PtySession& s) {
    std::string replies = Take(s.Output());
    if (!replies.empty()) s.Type(replies);
  }

  // Takes what the program wrote (all of it so far) from where the last
  // call ended; returns the answers.
  std::string Take(const std::string& out) {
    std::string replies;
    while (at_ < out.size()) {
      std::size_t used = Step(std::string_view(out).substr(at_), replies);
      if (used == 0) break;  // a sequence not complete yet
      at_ += used;
    }
    return replies;
  }

  const Palette16& palette() const { return palette_; }
  int attributesAnswered() const { return attributesAnswered_; }
  // Every OSC 4 string that set colours, as written.
  const std::vector<std::string>& settings() const { return settings_; }

 private:
  // Takes the sequence at the start of `bytes`; how many bytes it used, 0
  // when it is cut off.
  std::size_t Step(std::string_view bytes, std::string& replies) {
    if (bytes[0] != '\x1b') return 1;
    if (bytes.size() < 2) return 0;
    if (bytes.substr(0, 3) == "\x1b[c") {
      replies += "\x1b[?62;22c";
      ++attributesAnswered_;
      return 3;
    }
    if (bytes[1] != ']') return 1;
    std::size_t bel = bytes.find('\a');
    std::size_t st = bytes.find("\x1b\\");
    std::size_t end = std::min(bel, st);
    if (end == std::string_view::npos) return 0;
    Osc(bytes.substr(2, end - 2), replies);
    return end + (end == bel ? 1 : 2);
  }

  void Osc(std::string_view payload, std::string& replies) {
    std::vector<std::string> fields;
    for (std::size_t at = 0;;) {
      std::size_t semicolon = payload.find(';', at);
      fields.emplace_back(payload.substr(at, semicolon - at));
      if (semicolon == std::string_view::npos) break;
      at = semicolon + 1;
    }
    if (fields[0] == "104") {
      Palette16 defaults = XtermDefaults();
      if (fields.size() == 1) palette_ = defaults;
      for (std::size_t i = 1; i < fields.size(); ++i) {
        int entry = std::stoi(fields[i]);
        if (entry >= 0 && entry < 16) palette_[entry] = defaults[entry];
      }
      return;
    }
    if (fields[0] != "4") return;
    bool sets = false;
    for (std::size_t i = 1; i + 1 < fields.size(); i += 2) {
      int entry = std::stoi(fields[i]);
      if (entry < 0 || entry >= 16) continue;
      if (fields[i + 1] == "?") {
        replies += "\x1b]4;" + fields[i] + ";" + Spelled(palette_[entry]);
        replies += behaviour_.terminator;
        continue;
      }
      sets = true;
      std::optional<screen::Rgb8> colour = bytestream::AnsweredColour(fields[i + 1]);
      if (colour && behaviour_.takesSettings) palette_[entry] = *colour;
    }
    if (sets) settings_.emplace_back("\x1b]" + std::string(payload) + "\x1b\\");
  }

  // As xterm answers: 16 bits a channel.
  static std::string Spelled(screen::Rgb8 c) {
    char text[32];
    std::snprintf(text, sizeof text, "rgb:%02x%02x/%02x%02x/%02x%02x", c.red, c.red, c.green,
                  c.green, c.blue, c.blue);
    return text;
  }

  Palette16 palette_;
  Behaviour behaviour_;
  std::size_t at_ = 0;
  int attributesAnswered_ = 0;
  std::vector<std::string> settings_;
};

}  // namespace terminal::testing
