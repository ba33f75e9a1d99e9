#pragma once

// A console with no display: a virtual clock that every sleep advances at
// once, keys given by the test, and two records. `frames` is what a monitor
// on this machine would show: the screen at every retrace start the clock
// passes, whether or not anything changed. `shown` is what the core handed
// to the backend to show, by the pacing rules every backend shares (what a
// terminal or a window would have drawn).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/console.h"
#include "screen/snapshot.h"

namespace screen {

// Thrown by ExitProgram and RunTimeError on the headless console, so a test
// can run the program's entry to its end.
struct ProgramExit {
  int code;
};

// Thrown when the program waits for a key and the test has none left.
struct KeysExhausted {};

class HeadlessConsole : public Console {
 public:
  HeadlessConsole() = default;

  // Keys waiting from the start: in the type-ahead buffer while it has
  // room, the rest waiting at the source to be read as room is made.
  void PushKeys(std::string_view bytes);
  // An extended key: 0 then the scan code.
  void PushExtendedKey(std::uint8_t scanCode);
  // Keys that arrive when the virtual clock reaches `at`.
  void ScheduleKeys(Nanos at, std::string_view bytes);
  // No input comes after what is pushed and scheduled (as when the terminal
  // or window is gone).
  void CloseInput() { inputClosed_ = true; }
  // Key bytes that have arrived or will arrive but are not yet in the
  // type-ahead buffer.
  std::size_t PendingInput() const;

  // Events the backend reports at the core's next PollEvents: an end
  // request (as on SIGHUP or SIGTERM), and the loss of what was shown.
  void RequestEnd(int signal) { requestedEnd_ = signal; }
  void RequestRedraw() { requestedRedraw_ = true; }
  // Show refuses every picture until the clock reaches `at` (a link that
  // cannot take more until then); a sleep after a refusal wakes at `at`,
  // as a terminal's does when its link can take more.
  void RefuseShowsUntil(Nanos at) { refuseUntil_ = at; }

  void SetRecordFrames(bool on) { recordFrames_ = on; }
  const std::vector<Snapshot>& frames() const { return frames_; }
  const std::vector<Snapshot>& shown() const { return shown_; }
  // Every sleep the core asked for.
  struct Sleep {
    Nanos from, until;
    bool wakeOnInput;
  };
  const std::vector<Sleep>& sleeps() const { return sleeps_; }
  // Every Wait request, in microseconds.
  const std::vector<std::uint32_t>& waits() const { return waits_; }
  // Status reads that saw the retrace begin (one per completed WaitRetrace).
  int retraceStarts() const { return retraceStarts_; }
  // What the last end wrote to stderr ("Runtime error N" and its detail).
  const std::string& lastReport() const { return lastReport_; }

  // As if SIGHUP or SIGTERM had ended the run right now: the end hook runs,
  // then ProgramExit.
  [[noreturn]] void SimulateEndSignal(int signal) { EndBySignal(signal); }

  // Moves the virtual clock on, as if the program had been busy.
  void Advance(Nanos nanos) { Await(now_ + nanos, false); }

 protected:
  Nanos ClockNow() const override { return now_; }
  void Await(Nanos deadline, bool wakeOnInput) override;
  void ReadInput(KeyQueue& keys) override;
  bool Show(const Snapshot& snapshot) override;
  void PollEvents() override;
  [[noreturn]] void Terminate(int code, std::string_view report) override;
  void OnRetraceStartSeen() override { ++retraceStarts_; }
  void OnWait(std::uint32_t microseconds) override { waits_.push_back(microseconds); }

 private:
  struct Arrival {
    Nanos at;
    std::string bytes;
    std::size_t taken = 0;  // bytes already moved into the type-ahead buffer
    bool pushed = false;    // the overflow of PushKeys: ahead of anything scheduled
  };

  Nanos now_ = 0;
  std::vector<Arrival> arrivals_;  // by time
  bool inputClosed_ = false;
  int requestedEnd_ = 0;
  bool requestedRedraw_ = false;
  Nanos refuseUntil_ = 0;
  bool refused_ = false;  // a picture was refused and the link has not freed since
  std::vector<Snapshot> frames_;
  std::vector<Snapshot> shown_;
  std::vector<Sleep> sleeps_;
  std::vector<std::uint32_t> waits_;
  bool recordFrames_ = true;
  int retraceStarts_ = 0;
  std::string lastReport_;
};

}  // namespace screen
