#pragma once

// The frame encoder: what the terminal shows now and the next image of the
// emulated screen in, the bytes that take the terminal there out. Pure: no
// I/O, no clock.

#include <array>
#include <cstdint>
#include <string>

#include "screen/machine.h"

namespace terminal {

enum class ColourMode { Ansi16, Palette256, TrueColour };

struct TerminalCaps {
  ColourMode colour = ColourMode::TrueColour;
  bool utf8 = true;
  bool synchronizedUpdate = true;  // DECSET 2026 brackets around a frame
};

// What a monitor would scan out: the cells, the palette, the cursor.
struct ScreenImage {
  std::array<std::uint8_t, screen::kVideoBytes> video{};
  std::array<screen::Rgb, 256> dac{};
  screen::CursorState cursor{};
};

class Presenter {
 public:
  explicit Presenter(TerminalCaps caps);

  // The bytes that make the terminal show `next`, sent as one write.
  // Empty when nothing visible changed.
  std::string Frame(const ScreenImage& next);

  // Forgets what the terminal shows (first paint, resize, SIGCONT): the next
  // Frame clears and draws everything.
  void Invalidate();

  // A short notice, centred in a terminal smaller than 80x25.
  std::string SizeNotice(int columns, int rows);

  const TerminalCaps& caps() const { return caps_; }

 private:
  TerminalCaps caps_;
  ScreenImage shown_{};
  bool valid_ = false;
};

}  // namespace terminal
