#include "screen/screen_primitives.h"

#include "screen/console.h"

namespace screen {

std::uint16_t VideoSegment = kColourSegment;
std::uint16_t RectVideoSegment = kColourSegment;
std::uint16_t SavedCursorShape = 0;

namespace {

bool OnScreen(int column, int row) {
  return column >= 1 && column <= kColumns && row >= 1 && row <= kRows;
}

// Each repeated status read sleeps until the next edge of the frame clock,
// so a live port answers within two reads per phase; a port that never
// changes gives up after this many (about four frames).
constexpr int kMaxStatusReads = 8;

// What a read of a port no adapter drives gives; a live status port never
// sets all its bits.
constexpr std::uint8_t kFloatingBus = 0xFF;
constexpr std::uint32_t kFrameMicros =
    static_cast<std::uint32_t>((FrameClock::kPeriod + 500) / 1000);

}  // namespace

std::uint8_t* VideoBuffer() {
  return BoundConsole().VideoMemory(VideoSegment);
}

void PutCell(int column, int row, std::uint8_t character, std::uint8_t attr) {
  if (!OnScreen(column, row)) return;
  std::uint8_t* cell = VideoBuffer() + CellOffset(column, row);
  cell[0] = character;
  cell[1] = attr;
}

void PutString(int column, int row, std::uint8_t attr, const PString& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Clipping is per cell, so text that crosses the right edge loses its tail and does not wrap.
    PutCell(column + static_cast<int>(i), row, text.Byte(i), attr);
  }
}

void PutAttr(int column, int row, std::uint8_t attr) {
  if (!OnScreen(column, row)) return;
  VideoBuffer()[CellOffset(column, row) + 1] = attr;
}

bool IsColourDisplay() {
  return (BoundConsole().EquipmentByte() & 0x30) == 0x20;
}

void SelectVideoBuffer() {
  VideoSegment = IsColourDisplay() ? kColourSegment : kMonoSegment;
}

void SelectRectVideoBuffer() {
  RectVideoSegment = IsColourDisplay() ? kColourSegment : kMonoSegment;
}

std::uint16_t GetCursorShape() {
  return BoundConsole().VideoGetCursorShape();
}

void SetCursorShape(std::uint16_t shape) {
  BoundConsole().VideoSetCursorShape(shape);
}

// There is one slot for the shape, so each call replaces the shape saved before.
void HideCursor() {
  SavedCursorShape = GetCursorShape();
  SetCursorShape(kHiddenCursorShape);
}

void RestoreCursor() {
  SetCursorShape(SavedCursorShape);
}

void WaitMs(std::uint16_t milliseconds) {
  BoundConsole().Wait(static_cast<std::uint32_t>(milliseconds) * 1000u);
}

void WaitRetrace() {
  Console& console = BoundConsole();
  int reads = 0;
  for (;;) {
    std::uint8_t status = console.InPort(kPortInputStatus);
    if (reads == 0 && status == kFloatingBus) {
      // No adapter answers there: a frame by the clock instead, so that
      // what paces itself by the retrace keeps its time.
      console.Wait(kFrameMicros);
      return;
    }
    if ((status & kStatusRetraceBit) == 0 || ++reads >= kMaxStatusReads) break;
  }
  reads = 0;
  while ((console.InPort(kPortInputStatus) & kStatusRetraceBit) == 0 && ++reads < kMaxStatusReads) {
  }
}

void FlashText(int column, int row, std::uint8_t attr, const PString& text) {
  const std::uint8_t phases[4] = {0x08, 0x07, 0x0F, attr};
  for (std::uint8_t phaseAttr : phases) {
    WaitMs(50);
    PutString(column, row, phaseAttr, text);
  }
}

void FlashCentred(int row, std::uint8_t attr, const PString& text) {
  int length = static_cast<int>(text.size());
  // Length 4 starts at 40 - 2 + 1 = 39 and fills 39 to 42; length 5 starts at 38 and fills 38 to
  // 42.
  int column = 40 - length / 2 + (length % 2 == 0 ? 1 : 0);
  FlashText(column, row, attr, text);
}

}  // namespace screen
