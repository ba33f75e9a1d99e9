// The console core's pacing: one set of rules for every backend.
//
// Scan-out. The core keeps the one picture last shown (`shown_`). The
// current picture (video memory, DAC, cursor) is handed to the backend's
// Show only when it differs from that one, or after a redraw was reported,
// and only at these moments:
//   1. At the first console operation after a retrace has begun: like a
//      monitor, at most one new picture per frame, and every change made
//      within a frame shows together.
//   2. Before every block. Before a wait for a key (NextKey, WaitForKey, the
//      sleep of a polling loop) at once. Before a timed sleep (Wait, a status
//      read that sleeps) at once too, unless a picture was already shown in
//      this frame: then at the next retrace start, which the sleep wakes
//      for, so short waits between changes send no more than a monitor
//      would show.
//   3. While asleep, at the first wake-up in each new frame (the sleep ends
//      at a retrace start whenever something is unshown). When the backend
//      could not take the picture (a full link), the sleep does not end at
//      the retraces after that frame: the backend's Await wakes once it can
//      take more, and the picture is offered then (in a new frame still), so
//      a stalled link costs no wake-ups.
//   4. At once when the backend reports that what it showed is gone.
//   5. When the run ends, so the closing screen stays; not a second time
//      when showing it is what failed (the heap ran out in a backend).
//
// Sleeping. Nothing spins; every sleep is the backend's Await.
//   - A read of the status port (3DAh) that repeats the previous read
//     within one interval of constant status (the retrace, or the display
//     period) sleeps until the bit's next edge: nothing can change before.
//   - A KeyAvailable that finds no key right after another that found none,
//     with no console operation between, is a polling loop: it sleeps until
//     the next retrace start or a key, whichever comes first.
//   - NextKey and WaitForKey sleep until a key; Wait for its time.
//   - Waits keep time. A Wait that follows another with only screen writes
//     between (video memory, the cursor, the mode, the DAC) ends its length
//     after the previous one's deadline, not after the moment it was asked
//     for: the time the backend took to show a picture, or to wake, is not
//     added to every step of an effect. A key or status operation between
//     starts a new chain, and so does a wait asked for a frame or more after
//     the previous deadline: showing and waking take less than a frame, so
//     the program itself was busy.
//
// Events. The backend's Poll is asked, and its reports are acted on,
// at these points only: every KeyAvailable, NextKey and WaitForKey, and at
// every wake-up of a sleep (so within Wait and a status read that sleeps).
// Never in the middle of any other operation, so the end hook never runs
// while the program is halfway through drawing. An end request runs the end
// hook once and ends the run as its signal would; once no input can come,
// a wait for a key with none queued ends the run as a hang-up (the
// backend's Read says so).
//
// Input. Backends are asked for input at the same points, and only while
// the type-ahead buffer has room. When it is full the core stops asking, so
// the rest waits at the source (a terminal's flow control holds it) and
// nothing is lost; a sleep then does not wake for input either.

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "screen/console.h"

namespace screen {
namespace {

constexpr Nanos kForever = std::numeric_limits<Nanos>::max();

// Each frame has two intervals of constant status: the retrace, then the
// display period. Numbering them tells whether an edge passed between reads.
std::int64_t StatusInterval(Nanos t) {
  return FrameClock::FrameIndex(t) * 2 + (FrameClock::InRetrace(t) ? 0 : 1);
}

bool Shows(const Snapshot& shown, const Machine& m) {
  return shown.video == m.video && shown.dac == m.dac.entries && shown.cursor == m.cursor;
}

}  // namespace

void Console::BreakWaitChain() {
  waitChainDeadline_ = kNoDeadline;
}

void Console::Operation() {
  ++operations_;
  std::int64_t frame = FrameClock::FrameIndex(backend_->Now());
  if (lastCheckedFrame_ == kNoFrame) {
    // The first frame waits for the program's first drawing.
    lastCheckedFrame_ = frame;
  } else if (frame != lastCheckedFrame_) {
    lastCheckedFrame_ = frame;
    ScanOut();
  }
}

void Console::ActOnEvents() {
  BackendEvents events = backend_->Poll();
  // The first end request decides how the run ends.
  if (endRequest_ == 0 && !closeRequested_) {
    endRequest_ = events.endSignal;
    closeRequested_ = endRequest_ == 0 && events.closed;
  }
  if (events.redrawNeeded) redrawNeeded_ = true;
  if (endRequest_ != 0 && !ending_) EndBySignal(endRequest_);
  if (closeRequested_ && !ending_) EndByClose();
  if (redrawNeeded_) {
    redrawNeeded_ = false;
    shownValid_ = false;
    ScanOut();
  }
}

void Console::TakeInput() {
  if (machine_.keys.room() > 0 && !backend_->Read(machine_.keys)) inputGone_ = true;
}

bool Console::Unshown() const {
  return !shownValid_ || !Shows(shown_, machine_);
}

void Console::ScanOut() {
  if (!Unshown()) {
    showRefused_ = false;
    return;
  }
  Snapshot next = TakeSnapshot(machine_, FrameClock::FrameIndex(backend_->Now()));
  showRefused_ = !backend_->Show(next);
  if (showRefused_) return;
  shown_ = next;
  shownValid_ = true;
  lastShownFrame_ = next.frame;
}

void Console::Block(Nanos deadline, bool endsOnKey) {
  if (endsOnKey || FrameClock::FrameIndex(backend_->Now()) != lastShownFrame_) ScanOut();
  for (;;) {
    ActOnEvents();
    TakeInput();
    if (endsOnKey && !machine_.keys.empty()) return;
    Nanos now = backend_->Now();
    if (now >= deadline) return;
    if (endsOnKey && deadline == kForever && inputGone_) {
      if (!ending_) EndBySignal(kHangUpSignal);
      EndAsSignal(kHangUpSignal);  // the end hook itself waits for a key
    }
    Nanos wake = deadline;
    bool backendWakes = showRefused_ && FrameClock::FrameIndex(now) != lastShownFrame_;
    if (Unshown() && !backendWakes) wake = std::min(wake, FrameClock::NextRetraceStart(now));
    backend_->Await(wake, machine_.keys.room() > 0);
    if (FrameClock::FrameIndex(backend_->Now()) != lastShownFrame_) ScanOut();
  }
}

// 3DAh (R): Input Status #1; bit 3 is set while the vertical retrace runs.
std::uint8_t Console::ReadInputStatus() {
  BreakWaitChain();
  Nanos now = backend_->Now();
  std::int64_t interval = StatusInterval(now);
  if (interval == lastStatusInterval_) {
    // The read reports the status at the edge, however late the sleep ends.
    now = FrameClock::NextEdge(now);
    Block(now, false);
    interval = StatusInterval(now);
    if (FrameClock::InRetrace(now) && machine_.statusPortLive) ++retraceStartsSeen_;
  }
  lastStatusInterval_ = interval;
  if (!machine_.statusPortLive) return 0xFF;  // no adapter answers: the bus floats
  return FrameClock::InRetrace(now) ? kStatusRetraceBit : 0;
}

bool Console::KeyAvailable() {
  Operation();
  BreakWaitChain();
  ActOnEvents();
  TakeInput();
  if (!machine_.keys.empty()) return true;
  if (emptyPollAt_ + 1 == operations_) Block(FrameClock::NextRetraceStart(backend_->Now()), true);
  bool found = !machine_.keys.empty();
  emptyPollAt_ = found ? kNoOperation : operations_;
  return found;
}

void Console::WaitForKey() {
  Operation();
  BreakWaitChain();
  ActOnEvents();
  TakeInput();
  if (machine_.keys.empty()) Block(kForever, true);
}

std::uint8_t Console::NextKey() {
  WaitForKey();
  std::uint8_t key = machine_.keys.front();
  machine_.keys.pop_front();
  return key;
}

void Console::Wait(std::uint32_t microseconds) {
  Operation();
  ++waitsAsked_;
  lastWaitMicroseconds_ = microseconds;
  const Nanos now = backend_->Now();
  const Nanos length = static_cast<Nanos>(microseconds) * 1000;
  Nanos from = now;
  if (waitChainDeadline_ != kNoDeadline && now - waitChainDeadline_ < FrameClock::kPeriod) {
    from = waitChainDeadline_;
  }
  waitChainDeadline_ = from + length;
  Block(waitChainDeadline_, false);
}

void Console::FinalShow() {
  if (finalShowDone_) return;
  finalShowDone_ = true;
  ScanOut();
}

void Console::End(int code, std::string_view report) {
  FinalShow();
  backend_->End(code, report);
  std::abort();  // backends never return from the above
}

void Console::EndAsSignal(int signal) {
  FinalShow();
  backend_->EndBySignal(signal);
  std::abort();
}

void Console::EndBySignal(int signal) {
  if (!ending_) {
    ending_ = true;
    if (endHook_) endHook_();
  }
  EndAsSignal(signal);
}

void Console::EndByClose() {
  ending_ = true;
  if (endHook_) endHook_();
  End(0, {});
}

}  // namespace screen
