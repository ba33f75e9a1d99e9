#include "screen/headless_console.h"

#include <algorithm>
#include <limits>

#include "screen/key_codes.h"

namespace screen {

void HeadlessConsole::PushKeys(std::string_view bytes) {
  KeyQueue& keys = machine().keys;
  while (!bytes.empty() && keys.room() > 0) {
    keys.push_back(static_cast<std::uint8_t>(bytes.front()));
    bytes.remove_prefix(1);
  }
  if (bytes.empty()) return;
  // What the buffer cannot take waits first in line at the source.
  auto after = std::find_if(arrivals_.begin(), arrivals_.end(),
                            [](const Arrival& a) { return !a.pushed; });
  arrivals_.insert(after, Arrival{now_, std::string(bytes), 0, true});
}

void HeadlessConsole::PushExtendedKey(std::uint8_t scanCode) {
  PushKeys(ExtendedKey(scanCode));
}

void HeadlessConsole::ScheduleKeys(Nanos at, std::string_view bytes) {
  auto after = std::upper_bound(arrivals_.begin(), arrivals_.end(), at,
                                [](Nanos t, const Arrival& a) { return !a.pushed && t < a.at; });
  arrivals_.insert(after, Arrival{at, std::string(bytes)});
}

std::size_t HeadlessConsole::PendingInput() const {
  std::size_t n = 0;
  for (const Arrival& a : arrivals_) n += a.bytes.size() - a.taken;
  return n;
}

void HeadlessConsole::ReadInput(KeyQueue& keys) {
  while (!arrivals_.empty() && arrivals_.front().at <= now_ && keys.room() > 0) {
    Arrival& a = arrivals_.front();
    while (a.taken < a.bytes.size() && keys.room() > 0) {
      keys.push_back(static_cast<std::uint8_t>(a.bytes[a.taken++]));
    }
    if (a.taken == a.bytes.size()) arrivals_.erase(arrivals_.begin());
  }
  if (inputClosed_ && arrivals_.empty()) NoteInputGone();
}

void HeadlessConsole::PollEvents() {
  if (requestedEnd_ != 0) NoteEndRequest(requestedEnd_);
  requestedEnd_ = 0;
  if (requestedRedraw_) NoteRedrawNeeded();
  requestedRedraw_ = false;
  if (inputClosed_ && arrivals_.empty()) NoteInputGone();
}

bool HeadlessConsole::Show(const Snapshot& snapshot) {
  refused_ = now_ < refuseUntil_;
  if (refused_) return false;
  if (recordFrames_) shown_.push_back(snapshot);
  return true;
}

void HeadlessConsole::Await(Nanos deadline, bool wakeOnInput) {
  if (recordFrames_) sleeps_.push_back({now_, deadline, wakeOnInput});
  if (wakeOnInput && !arrivals_.empty()) {
    deadline = std::min(deadline, std::max(now_, arrivals_.front().at));
  }
  // The link frees at refuseUntil_: the sleep ends then, once.
  if (refused_ && refuseUntil_ <= deadline) {
    deadline = refuseUntil_;
    refused_ = false;
  }
  if (deadline == std::numeric_limits<Nanos>::max()) throw KeysExhausted{};
  if (deadline <= now_) return;
  // A monitor scans the screen out at every retrace start the clock passes.
  for (Nanos t = FrameClock::NextRetraceStart(now_); recordFrames_ && t <= deadline;
       t += FrameClock::kPeriod) {
    frames_.push_back(TakeSnapshot(machine(), FrameClock::FrameIndex(t)));
  }
  now_ = deadline;
}

void HeadlessConsole::Terminate(int code, std::string_view report) {
  lastReport_.assign(report);
  throw ProgramExit{code};
}

}  // namespace screen
