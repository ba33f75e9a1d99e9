#pragma once

// The console platform: the one narrow seam between the system and the
// machine it runs on. Everything above the screen subsystem reaches the
// hardware only through these operations, written as a PC offers them
// (video memory at a segment, BIOS services, VGA ports, the keyboard).
//
// The console is also the core every backend shares: it decides when a
// frame is scanned out, when a polling loop sleeps and when a request to
// end the run is acted on (the rules are in console_pacing.cpp). It holds
// its backend (headless, terminal, window, web: screen/console_backend.h),
// which supplies only the primitives; the backend makes no pacing decision
// of its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "screen/console_backend.h"
#include "screen/machine.h"
#include "screen/snapshot.h"

namespace screen {

// VGA ports in use.
inline constexpr std::uint16_t kPortInputStatus = 0x3DA;  // bit 3: vertical retrace
inline constexpr std::uint16_t kPortDacReadIndex = 0x3C7;
inline constexpr std::uint16_t kPortDacWriteIndex = 0x3C8;
inline constexpr std::uint16_t kPortDacData = 0x3C9;
inline constexpr std::uint8_t kStatusRetraceBit = 0x08;

class Console {
 public:
  Console(std::unique_ptr<ConsoleBackend> backend, MachineConfig config = {});
  ~Console();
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

  // Ends the run, the last picture shown. Backends restore whatever they
  // changed first.
  [[noreturn]] void ExitProgram(int code);
  // The run-time error end: "Runtime error N" on stderr, then `detail` (more
  // lines, if any), and exit code N (203 heap overflow, or the I/O error
  // number of a failed file operation). Allocates nothing.
  [[noreturn]] void RunTimeError(int number, std::string_view detail = {});

  // Run when a hang-up or a termination request ends the run (outside any
  // signal handler, at one of the points console_pacing.cpp names); the
  // application saves the user's forms there. The run then ends as that
  // signal ends it. It may hold what it saves through (the program's form
  // file io); what it refers to must outlive the console's use of it.
  // Calling it allocates nothing.
  using EndHook = std::function<void()>;
  void SetEndHook(EndHook hook) { endHook_ = std::move(hook); }
  // The heap ran out (screen/heap_overflow.h): the end hook runs, unless
  // the run is ending already, then run-time error 203.
  [[noreturn]] void EndByHeapOverflow();
  // The backend's display went away inside a call that cannot return to
  // the console: the run ends here as on a hang-up, the end hook first
  // unless the run is ending already.
  [[noreturn]] void EndByLostDisplay() { EndBySignal(kHangUpSignal); }

  Machine& machine() { return machine_; }
  const Machine& machine() const { return machine_; }
  Nanos Now() const { return backend_->Now(); }

  // Status reads that saw the retrace begin (one per completed wait for
  // the retrace), and the BIOS waits asked for with the last one's length.
  std::uint64_t RetraceStartsSeen() const { return retraceStartsSeen_; }
  std::uint64_t WaitsAsked() const { return waitsAsked_; }
  std::uint32_t LastWaitMicroseconds() const { return lastWaitMicroseconds_; }

 protected:
  // Ends the run as an ending signal does: the end hook once, then the
  // backend's end by that signal.
  [[noreturn]] void EndBySignal(int signal);

 private:
  std::uint8_t ReadInputStatus();
  std::uint8_t ReadDacData();
  void WriteDacData(std::uint8_t value);

  // The pacing core (console_pacing.cpp).
  void Operation();
  // A key or status operation: the next Wait counts from its own moment.
  void BreakWaitChain();
  void ActOnEvents();
  void TakeInput();
  bool Unshown() const;
  void ScanOut();
  void Block(Nanos deadline, bool endsOnKey);
  void FinalShow();
  [[noreturn]] void End(int code, std::string_view report);
  [[noreturn]] void EndAsSignal(int signal);
  // The user closed the console's display: the end hook, then a normal end.
  [[noreturn]] void EndByClose();

  std::unique_ptr<ConsoleBackend> backend_;
  Machine machine_;
  EndHook endHook_;
  bool ending_ = false;

  // Pacing state.
  static constexpr std::int64_t kNoFrame = -1;
  static constexpr std::uint64_t kNoOperation = ~std::uint64_t{0};
  Snapshot shown_{};                          // the one "last shown" picture
  bool shownValid_ = false;                   // false until the first show and after a redraw
  std::int64_t lastCheckedFrame_ = kNoFrame;  // of the last frame-start check
  std::int64_t lastShownFrame_ = kNoFrame;    // in which a picture was last shown
  bool showRefused_ = false;                  // the backend could not take the last picture offered
  std::uint64_t operations_ = 0;
  std::uint64_t emptyPollAt_ = kNoOperation;  // operation of the last empty KeyAvailable
  std::int64_t lastStatusInterval_ = -1;
  static constexpr Nanos kNoDeadline = -1;
  Nanos waitChainDeadline_ = kNoDeadline;  // of the last Wait, while only writes followed
  int endRequest_ = 0;
  bool closeRequested_ = false;  // the first end request was a close
  bool redrawNeeded_ = false;
  bool inputGone_ = false;
  bool finalShowDone_ = false;
  std::uint64_t retraceStartsSeen_ = 0;
  std::uint64_t waitsAsked_ = 0;
  std::uint32_t lastWaitMicroseconds_ = 0;
};

// The console that the screen services address, as the one display of the
// machine. Bound for the life of this object; the previous binding (or
// none) comes back when it goes. The console must outlive the binding.
class ConsoleBinding {
 public:
  explicit ConsoleBinding(Console& console);
  ~ConsoleBinding();
  ConsoleBinding(const ConsoleBinding&) = delete;
  ConsoleBinding& operator=(const ConsoleBinding&) = delete;

 private:
  Console* previous_;
};

// The bound console. With none bound the process ends with a message: a
// screen service was reached before the program entry (or a test) bound one.
Console& BoundConsole();

}  // namespace screen
