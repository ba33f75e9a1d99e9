#include "screen/console.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace screen {

Console::Console(std::unique_ptr<ConsoleBackend> backend, MachineConfig config)
    : backend_(std::move(backend)) {
  assert(backend_ != nullptr);
  machine_.dac.entries = StandardVgaPalette();
  if (config.adapter == DisplayAdapter::Monochrome) {
    machine_.equipment = kEquipmentMono;
    machine_.statusPortLive = false;
  }
}

Console::~Console() = default;

std::uint8_t* Console::VideoMemory(std::uint16_t segment) {
  assert(segment == kColourSegment || segment == kMonoSegment);
  (void)segment;
  return machine_.video.data();
}

void Console::SetTextMode(std::uint8_t mode) {
  Operation();
  if (mode != 3) return;  // the system uses mode 3 only
  for (int i = 0; i < kVideoBytes; i += 2) {
    machine_.video[i] = ' ';
    machine_.video[i + 1] = 0x07;
  }
  machine_.cursor = CursorState{};
  machine_.dac.entries = StandardVgaPalette();
}

void Console::PlaceCursor(int column, int row) {
  Operation();
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  machine_.cursor.column = column;
  machine_.cursor.row = row;
}

void Console::VideoSetCursorShape(std::uint16_t shape) {
  Operation();
  machine_.cursor.shape = shape;
}

// 3C9h (R): PEL data; three reads give red, green, blue of the entry at the
// read index, which then moves on by itself.
std::uint8_t Console::ReadDacData() {
  VgaDac& dac = machine_.dac;
  const Rgb& e = dac.entries[dac.readIndex];
  std::uint8_t v = dac.readComponent == 0 ? e.red : dac.readComponent == 1 ? e.green : e.blue;
  if (++dac.readComponent == 3) {
    dac.readComponent = 0;
    ++dac.readIndex;
  }
  return v;
}

// 3C9h (W): PEL data; the entry at the write index takes effect after the
// third write (6 bits each), then the write index moves on.
void Console::WriteDacData(std::uint8_t value) {
  VgaDac& dac = machine_.dac;
  value &= 0x3F;
  if (dac.writeComponent == 0) dac.pendingWrite.red = value;
  if (dac.writeComponent == 1) dac.pendingWrite.green = value;
  if (dac.writeComponent == 2) dac.pendingWrite.blue = value;
  if (++dac.writeComponent == 3) {
    dac.writeComponent = 0;
    dac.entries[dac.writeIndex++] = dac.pendingWrite;
  }
}

std::uint8_t Console::InPort(std::uint16_t port) {
  Operation();
  switch (port) {
    case kPortInputStatus:
      return ReadInputStatus();
    case kPortDacData:
      return ReadDacData();
    default:
      return 0xFF;
  }
}

void Console::OutPort(std::uint16_t port, std::uint8_t value) {
  Operation();
  VgaDac& dac = machine_.dac;
  switch (port) {
    case kPortDacReadIndex:  // 3C7h (W): PEL read index; reading restarts at red
      dac.readIndex = value;
      dac.readComponent = 0;
      break;
    case kPortDacWriteIndex:  // 3C8h (W): PEL write index; writing restarts at red
      dac.writeIndex = value;
      dac.writeComponent = 0;
      break;
    case kPortDacData:
      WriteDacData(value);
      break;
    default:
      break;
  }
}

void ConsoleBackend::EndBySignal(int signal) {
  End(128 + signal, {});
  std::abort();  // backends never return from the above
}

void Console::EndByHeapOverflow() {
  if (!ending_) {
    ending_ = true;
    if (endHook_) endHook_();
  }
  RunTimeError(203);
}

void Console::ExitProgram(int code) {
  End(code, {});
}

void Console::RunTimeError(int number, std::string_view detail) {
  // A fixed buffer: this also reports heap exhaustion.
  char report[1024];
  int n = std::snprintf(report, sizeof report, "Runtime error %d\n%.*s", number,
                        static_cast<int>(detail.size()), detail.data());
  if (n < 0) n = 0;
  if (n >= static_cast<int>(sizeof report)) n = sizeof report - 1;
  End(number, std::string_view(report, static_cast<std::size_t>(n)));
}

}  // namespace screen
