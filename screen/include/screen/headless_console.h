#pragma once

// A console with no display: a virtual clock that every sleep advances at
// once, keys given by the test, and two records. `frames` is what a monitor
// on this machine would show: the screen at every retrace start the clock
// passes, whether or not anything changed. `shown` is what the core handed
// to the backend to show, by the pacing rules every backend shares (what a
// terminal or a window would have drawn).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/console.h"
#include "screen/console_backend.h"
#include "screen/snapshot.h"

namespace screen {

// Thrown by ExitProgram and RunTimeError on the headless console, so a test
// can run the program's entry to its end.
struct ProgramExit {
  int code;
};

// Thrown when the program waits for a key and the test has none left.
struct KeysExhausted {};

// The backend of the headless console: the virtual clock, the keys as the
// test gives them, and the records. It watches the console it serves for
// the monitor's frames and the BIOS waits.
class HeadlessBackend final : public ConsoleBackend {
 public:
  // A sleep the core asked for.
  struct Sleep {
    Nanos from, until;
    bool wakeOnInput;
  };

  void Watch(const Console& console) { console_ = &console; }

  // Bytes the type-ahead buffer could not take: first in line at the source.
  void PushAtSource(std::string_view bytes);
  void ScheduleKeys(Nanos at, std::string_view bytes);
  void CloseInput() { inputClosed_ = true; }
  std::size_t PendingInput() const;
  void RequestEnd(int signal) { requestedEnd_ = signal; }
  void RequestEndAt(Nanos at, int signal) {
    endAt_ = at;
    endAtSignal_ = signal;
  }
  void RequestRedraw() { requestedRedraw_ = true; }
  void RequestClose() { requestedClose_ = true; }
  void RefuseShowsUntil(Nanos at) { refuseUntil_ = at; }
  void OnKeyWait(std::function<void()> before, std::function<void()> after) {
    beforeKeyWait_ = std::move(before);
    afterKeyWait_ = std::move(after);
  }
  // Sleeps, frames and shown pictures are recorded while this is on.
  void SetRecordFrames(bool on) { recordFrames_ = on; }

  const std::vector<Snapshot>& frames() const { return frames_; }
  const std::vector<Snapshot>& shown() const { return shown_; }
  const std::vector<Sleep>& sleeps() const { return sleeps_; }
  const std::vector<std::uint32_t>& waits() const { return waits_; }
  const std::string& lastReport() const { return lastReport_; }

  Nanos Now() const override { return now_; }
  void Await(Nanos deadline, bool wakeOnInput) override;
  bool Read(KeyQueue& keys) override;
  bool Show(const Snapshot& snapshot) override;
  BackendEvents Poll() override;
  [[noreturn]] void End(int code, std::string_view report) override;

 private:
  struct Arrival {
    Nanos at;
    std::string bytes;
    std::size_t taken = 0;  // bytes already moved into the type-ahead buffer
    bool pushed = false;    // the overflow of PushKeys: ahead of anything scheduled
  };
  // Every BIOS wait the console took since the last look; the console polls
  // its backend at least once within each.
  void NoteWaits();
  // The sleep itself, on the virtual clock.
  void SleepUntil(Nanos deadline, bool wakeOnInput);

  const Console* console_ = nullptr;
  std::function<void()> beforeKeyWait_, afterKeyWait_;
  Nanos now_ = 0;
  std::vector<Arrival> arrivals_;  // by time
  bool inputClosed_ = false;
  int requestedEnd_ = 0;
  Nanos endAt_ = 0;
  int endAtSignal_ = 0;  // 0 once reported
  bool requestedRedraw_ = false;
  bool requestedClose_ = false;
  Nanos refuseUntil_ = 0;
  bool refused_ = false;  // a picture was refused and the link has not freed since
  std::vector<Snapshot> frames_;
  std::vector<Snapshot> shown_;
  std::vector<Sleep> sleeps_;
  std::vector<std::uint32_t> waits_;
  std::uint64_t waitsNoted_ = 0;
  bool recordFrames_ = true;
  std::string lastReport_;
};

class HeadlessConsole : public Console {
 public:
  HeadlessConsole() : HeadlessConsole(new HeadlessBackend) {}

  // Keys waiting from the start: in the type-ahead buffer while it has
  // room, the rest waiting at the source to be read as room is made.
  void PushKeys(std::string_view bytes);
  // An extended key: 0 then the scan code.
  void PushExtendedKey(std::uint8_t scanCode);
  // Keys that arrive when the virtual clock reaches `at`.
  void ScheduleKeys(Nanos at, std::string_view bytes) { backend_.ScheduleKeys(at, bytes); }
  // No input comes after what is pushed and scheduled (as when the terminal
  // or window is gone).
  void CloseInput() { backend_.CloseInput(); }
  // Key bytes that have arrived or will arrive but are not yet in the
  // type-ahead buffer.
  std::size_t PendingInput() const { return backend_.PendingInput(); }

  // Events the backend reports at the core's next poll: an end request (as
  // on SIGHUP or SIGTERM), and the loss of what was shown.
  void RequestEnd(int signal) { backend_.RequestEnd(signal); }
  // The same, once the virtual clock reaches `at` (a sleep wakes for it).
  void RequestEndAt(Nanos at, int signal) { backend_.RequestEndAt(at, signal); }
  void RequestRedraw() { backend_.RequestRedraw(); }
  // The user closes the display (a window) at the core's next poll.
  void RequestClose() { backend_.RequestClose(); }
  // Show refuses every picture until the clock reaches `at` (a link that
  // cannot take more until then); a sleep after a refusal wakes at `at`,
  // as a terminal's does when its link can take more.
  void RefuseShowsUntil(Nanos at) { backend_.RefuseShowsUntil(at); }

  void SetRecordFrames(bool on) { backend_.SetRecordFrames(on); }
  const std::vector<Snapshot>& frames() const { return backend_.frames(); }
  const std::vector<Snapshot>& shown() const { return backend_.shown(); }
  // Every sleep the core asked for.
  using Sleep = HeadlessBackend::Sleep;
  const std::vector<Sleep>& sleeps() const { return backend_.sleeps(); }
  // Every Wait request, in microseconds.
  const std::vector<std::uint32_t>& waits() const { return backend_.waits(); }
  // Status reads that saw the retrace begin (one per completed WaitRetrace).
  int retraceStarts() const { return static_cast<int>(RetraceStartsSeen()); }
  // What the last end wrote to stderr ("Runtime error N" and its detail).
  const std::string& lastReport() const { return backend_.lastReport(); }

  // As if SIGHUP or SIGTERM had ended the run right now: the end hook runs,
  // then ProgramExit.
  [[noreturn]] void SimulateEndSignal(int signal) { EndBySignal(signal); }

  // Run around every sleep until a key comes: `before` (where a scripted
  // user may type) and `after` it; either may be empty.
  void OnKeyWait(std::function<void()> before, std::function<void()> after = {}) {
    backend_.OnKeyWait(std::move(before), std::move(after));
  }

  // Moves the virtual clock on, as if the program had been busy.
  void Advance(Nanos nanos) { backend_.Await(backend_.Now() + nanos, false); }

 private:
  // Owns `backend` from here on.
  explicit HeadlessConsole(HeadlessBackend* backend)
      : Console(std::unique_ptr<ConsoleBackend>(backend)), backend_(*backend) {
    backend_.Watch(*this);
  }

  HeadlessBackend& backend_;
};

}  // namespace screen
