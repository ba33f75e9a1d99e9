/*
 * Stands in for a real display and keyboard, on a clock that SleepUntil sets straight to the next
 * event instead of sleeping. Input waits in arrivals_, pushed-back bytes first and the rest by
 * time, until Read moves what is due into the type-ahead buffer. Pictures, sleeps, waits and the
 * final report are kept as the run goes. A run leaves by exception: ProgramExit from End, or
 * KeysExhausted from a sleep that nothing would end.
 */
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
  if (!bytes.empty()) backend_.PushAtSource(bytes);
}

void HeadlessConsole::PushExtendedKey(std::uint8_t scanCode) {
  PushKeys(ExtendedKey(scanCode));
}

void HeadlessBackend::PushAtSource(std::string_view bytes) {
  // What the buffer cannot take waits first in line at the source.
  auto after =
      std::find_if(arrivals_.begin(), arrivals_.end(), [](const Arrival& a) { return !a.pushed; });
  arrivals_.insert(after, Arrival{now_, std::string(bytes), 0, true});
}

// Entries for the same time keep the order of the calls, since upper_bound goes past equals.
// Pushed entries stay in front whatever their time.
void HeadlessBackend::ScheduleKeys(Nanos at, std::string_view bytes) {
  auto after = std::upper_bound(arrivals_.begin(), arrivals_.end(), at,
                                [](Nanos t, const Arrival& a) { return !a.pushed && t < a.at; });
  arrivals_.insert(after, Arrival{at, std::string(bytes)});
}

std::size_t HeadlessBackend::PendingInput() const {
  std::size_t n = 0;
  for (const Arrival& a : arrivals_) n += a.bytes.size() - a.taken;
  return n;
}

// An entry that fits only in part keeps its place, with taken marking where the next call resumes.
// Returns false once input is closed and the last byte is handed over.
bool HeadlessBackend::Read(KeyQueue& keys) {
  while (!arrivals_.empty() && arrivals_.front().at <= now_ && keys.room() > 0) {
    Arrival& a = arrivals_.front();
    while (a.taken < a.bytes.size() && keys.room() > 0) {
      keys.push_back(static_cast<std::uint8_t>(a.bytes[a.taken++]));
    }
    if (a.taken == a.bytes.size()) arrivals_.erase(arrivals_.begin());
  }
  return !(inputClosed_ && arrivals_.empty());
}

// One wait may poll several times; comparing the console's counter records it once.
void HeadlessBackend::NoteWaits() {
  if (console_ == nullptr) return;
  if (console_->WaitsAsked() != waitsNoted_) {
    waitsNoted_ = console_->WaitsAsked();
    waits_.push_back(console_->LastWaitMicroseconds());
  }
}

BackendEvents HeadlessBackend::Poll() {
  NoteWaits();
  if (endAtSignal_ != 0 && now_ >= endAt_ && requestedEnd_ == 0) {
    requestedEnd_ = endAtSignal_;
    endAtSignal_ = 0;
  }
  BackendEvents events{
      .endSignal = requestedEnd_, .redrawNeeded = requestedRedraw_, .closed = requestedClose_};
  requestedEnd_ = 0;
  requestedRedraw_ = false;
  requestedClose_ = false;
  return events;
}

bool HeadlessBackend::Show(const Snapshot& snapshot) {
  refused_ = now_ < refuseUntil_;
  if (refused_) return false;
  if (recordFrames_) shown_.push_back(snapshot);
  return true;
}

void HeadlessBackend::Await(Nanos deadline, bool wakeOnInput) {
  // The core sleeps with no deadline only to wait for a key.
  const bool keyWait = deadline == std::numeric_limits<Nanos>::max();
  if (keyWait && beforeKeyWait_) beforeKeyWait_();
  SleepUntil(deadline, wakeOnInput);
  if (keyWait && afterKeyWait_) afterKeyWait_();
}

void HeadlessBackend::SleepUntil(Nanos deadline, bool wakeOnInput) {
  if (recordFrames_) sleeps_.push_back({now_, deadline, wakeOnInput});
  if (wakeOnInput && !arrivals_.empty()) {
    deadline = std::min(deadline, std::max(now_, arrivals_.front().at));
  }
  // The max keeps the clock from running backwards when endAt_ has already passed.
  if (endAtSignal_ != 0) deadline = std::min(deadline, std::max(now_, endAt_));
  // The link frees at refuseUntil_: the sleep ends then, once.
  if (refused_ && refuseUntil_ <= deadline) {
    deadline = refuseUntil_;
    refused_ = false;
  }
  if (deadline == std::numeric_limits<Nanos>::max()) throw KeysExhausted{};
  if (deadline <= now_) return;
  // A monitor scans the screen out at every retrace start the clock passes.
  for (Nanos t = FrameClock::NextRetraceStart(now_);
       recordFrames_ && console_ != nullptr && t <= deadline; t += FrameClock::kPeriod) {
    // A sleep from 0 to 30,000,000 ns passes the starts at 14,268,185 and 28,536,370, so it
    // records frames 1 and 2.
    frames_.push_back(TakeSnapshot(console_->machine(), FrameClock::FrameIndex(t)));
  }
  now_ = deadline;
}

void HeadlessBackend::End(int code, std::string_view report) {
  lastReport_.assign(report);
  // Must not return: the console core aborts the process right after this call.
  throw ProgramExit{code};
}

}  // namespace screen
