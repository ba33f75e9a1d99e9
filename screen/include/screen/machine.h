#pragma once

// The emulated PC text console: plain, fully initialised state shared by
// every backend. Nothing here knows about terminals or real time; the
// console (console.h) owns one Machine and drives its clock.

#include <array>
#include <cstdint>

#include "screen/key_queue.h"

namespace screen {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kRowBytes = kColumns * 2;
inline constexpr int kVideoBytes = kRows * kRowBytes;  // 4000

inline constexpr std::uint16_t kColourSegment = 0xB800;
inline constexpr std::uint16_t kMonoSegment = 0xB000;

// Byte offset of the cell at 1-based (column, row) in video memory.
constexpr int CellOffset(int column, int row) {
  return (row - 1) * kRowBytes + (column - 1) * 2;
}

// BIOS equipment byte (0000:0410h); bits 4-5 give the initial video mode.
inline constexpr std::uint8_t kEquipmentColour80 = 0x20;  // 10b: 80x25 colour
inline constexpr std::uint8_t kEquipmentMono = 0x30;      // 11b: 80x25 monochrome

// Cursor shape word: start scan line high byte, end scan line low byte.
inline constexpr std::uint16_t kDefaultCursorShape = 0x0607;  // mode 3
inline constexpr std::uint16_t kHiddenCursorShape = 0x2000;

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;  // 6-bit intensities, 0-63
  friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

struct CursorState {
  int column = 1;  // 1-based
  int row = 1;
  std::uint16_t shape = kDefaultCursorShape;
  friend constexpr bool operator==(const CursorState&, const CursorState&) = default;
};

// The VGA palette DAC (ports 3C7h, 3C8h, 3C9h).
struct VgaDac {
  std::array<Rgb, 256> entries{};
  std::uint8_t readIndex = 0;
  std::uint8_t writeIndex = 0;
  std::uint8_t readComponent = 0;  // 0 red, 1 green, 2 blue
  std::uint8_t writeComponent = 0;
  Rgb pendingWrite{};  // components latched until the third write
};

// Time on the console's clock, in nanoseconds since the console started.
using Nanos = std::int64_t;

// The vertical retrace clock of VGA text mode: 70.086 frames a second, with
// the retrace (bit 3 of 3DAh) at the start of each frame for two of the
// frame's 449 scan lines.
struct FrameClock {
  static constexpr Nanos kPeriod = 14'268'185;          // 1e9 / 70.086
  static constexpr Nanos kRetrace = kPeriod * 2 / 449;  // about 63.6 us

  static constexpr std::int64_t FrameIndex(Nanos t) { return t / kPeriod; }
  static constexpr bool InRetrace(Nanos t) { return t % kPeriod < kRetrace; }
  // The first retrace start strictly after t.
  static constexpr Nanos NextRetraceStart(Nanos t) { return (t / kPeriod + 1) * kPeriod; }
  // The next moment after t at which the retrace bit changes.
  static constexpr Nanos NextEdge(Nanos t) {
    Nanos base = t / kPeriod * kPeriod;
    return InRetrace(t) ? base + kRetrace : base + kPeriod;
  }
};

struct Machine {
  std::array<std::uint8_t, kVideoBytes> video{};
  std::uint8_t equipment = kEquipmentColour80;
  CursorState cursor{};
  VgaDac dac{};
  KeyQueue keys;  // type-ahead buffer; an extended key is 0 then its scan code
  bool breakKeyDisabled = false;
  // False models an adapter whose status port never changes (no retrace).
  bool statusPortLive = true;
};

// The display adapter fitted, which the program finds in the BIOS
// equipment byte.
enum class DisplayAdapter {
  Colour,
  // Monochrome: the program's colour test picks B000h, and the colour
  // status port does not answer there.
  Monochrome,
};

// What the machine is, fixed for the run.
struct MachineConfig {
  DisplayAdapter adapter = DisplayAdapter::Colour;
};

// Standard attribute-controller palette: text colour 0-15 -> DAC entry.
constexpr std::uint8_t DacIndexOfColour(int colour) {
  constexpr std::uint8_t kMap[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  return kMap[colour & 15];
}

// The standard VGA palette as mode 3 loads it into the DAC.
std::array<Rgb, 256> StandardVgaPalette();

}  // namespace screen
