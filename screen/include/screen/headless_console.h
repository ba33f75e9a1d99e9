#pragma once

// A console with no display: a virtual clock that every wait advances at
// once, keys given by the test, and a record of the frames a display would
// have shown (one per retrace start that the clock passed).

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screen/console.h"

namespace screen {

// Thrown by ExitProgram and RunTimeError on the headless console, so a test
// can run the program's entry to its end.
struct ProgramExit {
  int code;
};

// Thrown when the program waits for a key and the test has none left.
struct KeysExhausted {};

struct Frame {
  std::int64_t index = 0;  // frame number on the frame clock
  std::array<std::uint8_t, kVideoBytes> video{};
  std::array<Rgb, 256> dac{};
  CursorState cursor{};
};

class HeadlessConsole : public Console {
 public:
  HeadlessConsole() = default;

  // Keys waiting from the start.
  void PushKeys(std::string_view bytes);
  // An extended key: 0 then the scan code.
  void PushExtendedKey(std::uint8_t scanCode);
  // Keys that arrive when the virtual clock reaches `at`.
  void ScheduleKeys(Nanos at, std::string_view bytes);

  void SetRecordFrames(bool on) { recordFrames_ = on; }
  const std::vector<Frame>& frames() const { return frames_; }
  // Every Wait request, in microseconds.
  const std::vector<std::uint32_t>& waits() const { return waits_; }
  // Status reads that saw the retrace begin (one per completed WaitRetrace).
  int retraceStarts() const { return retraceStarts_; }
  // What the last end wrote to stderr ("Runtime error N" and its detail).
  const std::string& lastReport() const { return lastReport_; }

  // As if SIGHUP or SIGTERM had arrived: the end hook runs, then ProgramExit.
  [[noreturn]] void SimulateEndSignal(int signal) { EndBySignal(signal); }

  // Moves the virtual clock on, as if the program had been busy.
  void Advance(Nanos nanos) { SleepUntil(now_ + nanos, false); }

 protected:
  Nanos ClockNow() const override { return now_; }
  void SleepUntil(Nanos deadline, bool wakeOnKey) override;
  void PumpInput() override;
  [[noreturn]] void Terminate(int code, std::string_view report) override;
  void OnRetraceStartSeen() override { ++retraceStarts_; }
  void OnWait(std::uint32_t microseconds) override { waits_.push_back(microseconds); }

 private:
  void RecordFrame(std::int64_t index);

  Nanos now_ = 0;
  std::vector<std::pair<Nanos, std::vector<std::uint8_t>>> scheduled_;
  std::vector<Frame> frames_;
  std::vector<std::uint32_t> waits_;
  bool recordFrames_ = true;
  int retraceStarts_ = 0;
  std::string lastReport_;
};

}  // namespace screen
