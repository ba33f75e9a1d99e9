#pragma once

// The console platform: the one narrow seam between the system and the
// machine it runs on. Everything above the screen subsystem reaches the
// hardware only through these operations, written as a PC offers them
// (video memory at a segment, BIOS services, VGA ports, the keyboard).
// A backend (headless or terminal) derives from Console and supplies time,
// sleeping, input and the end of the process.

#include <cstdint>
#include <string_view>

#include "screen/machine.h"

namespace screen {

// VGA ports in use.
inline constexpr std::uint16_t kPortInputStatus = 0x3DA;  // bit 3: vertical retrace
inline constexpr std::uint16_t kPortDacReadIndex = 0x3C7;
inline constexpr std::uint16_t kPortDacWriteIndex = 0x3C8;
inline constexpr std::uint16_t kPortDacData = 0x3C9;
inline constexpr std::uint8_t kStatusRetraceBit = 0x08;

class Console {
 public:
  Console();
  virtual ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Video memory as seen at segment B800h or B000h (both name the same
  // 4000 bytes here). Any other segment is a bug.
  std::uint8_t* VideoMemory(std::uint16_t segment);
  // BIOS equipment byte at 0000:0410h.
  std::uint8_t EquipmentByte() const { return machine_.equipment; }

  // Mode 3: cells cleared to spaces in 07h, default cursor shape, standard
  // palette.
  void SetTextMode(std::uint8_t mode);
  // 1-based; positions off the 80x25 screen are ignored.
  void PlaceCursor(int column, int row);
  // Video service (int 10h) function 3 and function 1 on page 0.
  std::uint16_t VideoGetCursorShape() const { return machine_.cursor.shape; }
  void VideoSetCursorShape(std::uint16_t shape);

  std::uint8_t InPort(std::uint16_t port);
  void OutPort(std::uint16_t port, std::uint8_t value);

  // The keyboard. NextKey waits for a key; an extended key reads as 0, then
  // its scan code on the next call.
  bool KeyAvailable();
  std::uint8_t NextKey();
  // Sleeps until a key is waiting; the screen shows exactly what a polling
  // loop would show.
  void WaitForKey();
  void DisableBreakKey() { machine_.breakKeyDisabled = true; }

  // BIOS wait service (int 15h, function 86h).
  void Wait(std::uint32_t microseconds);

  // Ends the run. Backends restore whatever they changed first.
  [[noreturn]] void ExitProgram(int code);
  // The run-time error end: "Runtime error N" on stderr, then `detail` (more
  // lines, if any), and exit code N (203 heap overflow, or the I/O error
  // number of a failed file operation). Allocates nothing.
  [[noreturn]] void RunTimeError(int number, std::string_view detail = {});

  // Run (outside any signal handler) when a hang-up or a termination request
  // ends the run; the application saves the user's forms there. The run
  // then ends as that signal ends it.
  using EndHook = void (*)();
  void SetEndHook(EndHook hook) { endHook_ = hook; }
  // The heap ran out (screen/heap_overflow.h): the end hook runs, unless
  // the run is ending already, then run-time error 203.
  [[noreturn]] void EndByHeapOverflow();

  Machine& machine() { return machine_; }
  const Machine& machine() const { return machine_; }
  Nanos Now() const { return ClockNow(); }

 protected:
  // Backend hooks.
  virtual Nanos ClockNow() const = 0;
  // Sleeps until the console clock reaches `deadline`, or until a key
  // arrives when `wakeOnKey` is set.
  virtual void SleepUntil(Nanos deadline, bool wakeOnKey) = 0;
  // Moves any input that has arrived into the type-ahead buffer; never blocks.
  virtual void PumpInput() = 0;
  // Called by every console operation; lets a backend scan out frames.
  virtual void Tick() {}
  // Ends the process with `code`; a backend puts back what it changed first,
  // then writes `report` (if not empty) to stderr.
  [[noreturn]] virtual void Terminate(int code, std::string_view report) = 0;
  // Ends the run as the signal would; by default with exit code 128 + signal.
  [[noreturn]] virtual void TerminateBySignal(int signal);
  // Backends call this once an ending signal (SIGHUP, SIGTERM) has arrived:
  // runs the end hook once, then TerminateBySignal.
  [[noreturn]] void EndBySignal(int signal);
  bool Ending() const { return ending_; }
  // Observation points for tests and backends.
  virtual void OnRetraceStartSeen() {}
  virtual void OnWait(std::uint32_t /*microseconds*/) {}

 private:
  std::uint8_t ReadInputStatus();
  std::uint8_t ReadDacData();
  void WriteDacData(std::uint8_t value);

  Machine machine_;
  EndHook endHook_ = nullptr;
  bool ending_ = false;
  // A status read that repeats the previous one sleeps until the retrace
  // bit's next edge, so a polling loop waits in the kernel, not on the CPU.
  std::int64_t lastStatusInterval_ = -1;
};

// The console that the screen services address, as the one display of the
// machine. Bound by the program entry (or a test) before anything is drawn;
// the console must outlive every use.
void BindConsole(Console& console);
Console& BoundConsole();

}  // namespace screen
