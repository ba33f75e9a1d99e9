#include "screen/headless_console.h"

#include <algorithm>
#include <limits>

namespace screen {

void HeadlessConsole::PushKeys(std::string_view bytes) {
  for (char c : bytes) machine().keys.push_back(static_cast<std::uint8_t>(c));
}

void HeadlessConsole::PushExtendedKey(std::uint8_t scanCode) {
  machine().keys.push_back(0);
  machine().keys.push_back(scanCode);
}

void HeadlessConsole::ScheduleKeys(Nanos at, std::string_view bytes) {
  scheduled_.emplace_back(at, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  std::stable_sort(scheduled_.begin(), scheduled_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

void HeadlessConsole::PumpInput() {
  while (!scheduled_.empty() && scheduled_.front().first <= now_) {
    for (std::uint8_t b : scheduled_.front().second) machine().keys.push_back(b);
    scheduled_.erase(scheduled_.begin());
  }
}

void HeadlessConsole::RecordFrame(std::int64_t index) {
  if (!recordFrames_) return;
  Frame f;
  f.index = index;
  f.video = machine().video;
  f.dac = machine().dac.entries;
  f.cursor = machine().cursor;
  frames_.push_back(f);
}

void HeadlessConsole::SleepUntil(Nanos deadline, bool wakeOnKey) {
  if (wakeOnKey) {
    if (!machine().keys.empty()) return;
    if (scheduled_.empty()) throw KeysExhausted{};
    deadline = std::min(deadline, scheduled_.front().first);
  }
  if (deadline <= now_) {
    PumpInput();
    return;
  }
  // A display scans out at every retrace start the clock passes.
  for (Nanos t = FrameClock::NextRetraceStart(now_); t <= deadline; t += FrameClock::kPeriod) {
    RecordFrame(FrameClock::FrameIndex(t));
  }
  now_ = deadline;
  PumpInput();
}

void HeadlessConsole::Terminate(int code, std::string_view report) {
  lastReport_.assign(report);
  throw ProgramExit{code};
}

}  // namespace screen
