#include "terminal/terminal_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "terminal/terminal_control.h"
#include "terminal/tty_mode.h"

namespace terminal {
namespace {

using screen::FrameClock;
using screen::Nanos;

std::int64_t MonotonicNanos() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

bool SameImage(const ScreenImage& a, const ScreenImage& b) {
  return a.video == b.video && a.dac == b.dac && a.cursor == b.cursor;
}

}  // namespace

TerminalConsole::TerminalConsole(const TerminalSetup& setup)
    : setup_(setup),
      presenter_(setup.caps),
      guard_(setup.inFd, setup.outFd, setup.original,
             GiveBackSequence(setup.caps, setup.cursorShapes)),
      clockOrigin_(MonotonicNanos()) {
  // The first frame waits for the program's first drawing.
  lastCheckedFrame_ = FrameClock::FrameIndex(ClockNow());
  TakeTerminal(false);
}

TerminalConsole::~TerminalConsole() {
  GiveBack();
}

Nanos TerminalConsole::ClockNow() const {
  return MonotonicNanos() - clockOrigin_;
}

void TerminalConsole::TakeTerminal(bool paintNow) {
  termios raw = RawMode(setup_.original);
  tcsetattr(setup_.inFd, TCSADRAIN, &raw);
  Write(TakeOverSequence());
  Redraw(paintNow);
}

void TerminalConsole::Redraw(bool paintNow) {
  winsize size{};
  bool known = ioctl(setup_.outFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0;
  tooSmall_ = known && (size.ws_col < screen::kColumns || size.ws_row < screen::kRows);
  presenter_.Invalidate();
  shownValid_ = false;
  if (tooSmall_) {
    Write(presenter_.SizeNotice(size.ws_col, size.ws_row));
  } else if (paintNow) {
    ScanOut();
  }
}

ScreenImage TerminalConsole::CurrentImage() const {
  const screen::Machine& m = machine();
  ScreenImage image;
  image.video = m.video;
  image.dac = m.dac.entries;
  image.cursor = m.cursor;
  return image;
}

bool TerminalConsole::Unshown() const {
  if (tooSmall_ || guard_.TerminalGone()) return false;
  return !shownValid_ || !SameImage(CurrentImage(), shown_);
}

void TerminalConsole::ScanOut() {
  if (tooSmall_ || guard_.TerminalGone()) return;
  ScreenImage image = CurrentImage();
  if (shownValid_ && SameImage(image, shown_)) return;
  Write(presenter_.Frame(image));
  shown_ = image;
  shownValid_ = true;
  lastWrittenFrame_ = FrameClock::FrameIndex(ClockNow());
}

void TerminalConsole::Tick() {
  ++operations_;
  HandleNoted();
  // Like a monitor: once per frame, at the first operation after its
  // retrace began.
  std::int64_t frame = FrameClock::FrameIndex(ClockNow());
  if (frame != lastCheckedFrame_) {
    lastCheckedFrame_ = frame;
    ScanOut();
  }
}

void TerminalConsole::HandleNoted() {
  NotedSignals noted = guard_.TakeNoted();
  if (noted.endSignal != 0 && !Ending()) EndBySignal(noted.endSignal);
  if (noted.continued) {
    TakeTerminal(true);
  } else if (noted.resized) {
    Redraw(true);
  }
}

void TerminalConsole::PumpInput() {
  HandleNoted();
  ReadInput();
  DecodeTimeouts();
  if (machine().keys.empty()) {
    // A bare KeyAvailable loop: nothing can change before the next frame
    // but a key, so sleep until one or the other.
    bool polledJustBefore = emptyPollAt_ + 1 == operations_;
    emptyPollAt_ = operations_;
    if (polledJustBefore) {
      SleepUntil(FrameClock::NextRetraceStart(ClockNow()), true);
      emptyPollAt_ = operations_;
    }
  }
}

void TerminalConsole::SleepUntil(Nanos deadline, bool wakeOnKey) {
  // Whatever the program drew shows before it blocks: at once, except that a
  // timed wait in a frame already sent waits for the next retrace, so that
  // short waits between changes send no more than a monitor would show.
  if (wakeOnKey || FrameClock::FrameIndex(ClockNow()) != lastWrittenFrame_) ScanOut();
  for (;;) {
    HandleNoted();
    DecodeTimeouts();
    if (wakeOnKey && !machine().keys.empty()) {
      // A key came: the empty poll before this wait was no polling loop.
      emptyPollAt_ = ~std::uint64_t{0};
      return;
    }
    Nanos now = ClockNow();
    if (now >= deadline) return;
    if (wakeOnKey && guard_.TerminalGone() && deadline == std::numeric_limits<Nanos>::max()) {
      // No key can come any more: the run ends as on a hang-up.
      if (!Ending()) EndBySignal(SIGHUP);
      TerminateBySignal(SIGHUP);
    }
    Nanos wake = deadline;
    if (auto escape = decoder_.Deadline(); escape && *escape < wake) wake = *escape;
    if (Unshown()) wake = std::min(wake, FrameClock::NextRetraceStart(now));
    Await(wake);
    ReadInput();
    if (FrameClock::FrameIndex(ClockNow()) != lastWrittenFrame_) ScanOut();
  }
}

void TerminalConsole::Await(Nanos deadline) {
  pollfd fds[2];
  nfds_t count = 0;
  if (guard_.WakeFd() >= 0) fds[count++] = {guard_.WakeFd(), POLLIN, 0};
  if (!guard_.TerminalGone()) fds[count++] = {setup_.inFd, POLLIN, 0};
  timespec timeout{};
  timespec* limit = nullptr;
  if (deadline != std::numeric_limits<Nanos>::max()) {
    Nanos left = deadline - ClockNow();
    if (left < 0) left = 0;
    timeout.tv_sec = static_cast<time_t>(left / 1'000'000'000);
    timeout.tv_nsec = static_cast<long>(left % 1'000'000'000);
    limit = &timeout;
  }
  ppoll(fds, count, limit, nullptr);
}

void TerminalConsole::ReadInput() {
  while (!guard_.TerminalGone()) {
    pollfd fd{setup_.inFd, POLLIN, 0};
    if (poll(&fd, 1, 0) <= 0) break;
    if ((fd.revents & POLLIN) == 0) {
      if (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) guard_.MarkTerminalGone();
      break;
    }
    char buffer[4096];
    ssize_t n = read(setup_.inFd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
    if (n <= 0) {
      guard_.MarkTerminalGone();  // hang-up: end of file or EIO
      break;
    }
    decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), ClockNow(), keys_);
    if (n < static_cast<ssize_t>(sizeof buffer)) break;
  }
  for (char k : keys_) machine().keys.push_back(static_cast<std::uint8_t>(k));
  keys_.clear();
}

void TerminalConsole::DecodeTimeouts() {
  decoder_.Expire(ClockNow(), keys_);
  for (char k : keys_) machine().keys.push_back(static_cast<std::uint8_t>(k));
  keys_.clear();
}

void TerminalConsole::Write(std::string_view bytes) {
  if (bytes.empty() || guard_.TerminalGone()) return;
  SignalsHeld held;
  while (!bytes.empty()) {
    ssize_t n = write(setup_.outFd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd fd{setup_.outFd, POLLOUT, 0};
      poll(&fd, 1, -1);
      continue;
    }
    if (n <= 0) {
      guard_.MarkTerminalGone();  // EIO, EPIPE: nobody is looking any more
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void TerminalConsole::GiveBack() {
  SignalsHeld held;
  guard_.GiveBackTerminal(true);
}

void TerminalConsole::Terminate(int code, std::string_view report) {
  // The closing screen stays. Not when drawing it is what failed (the heap
  // ran out while encoding a frame).
  if (!terminating_) {
    terminating_ = true;
    ScanOut();
  }
  GiveBack();
  while (!report.empty()) {
    ssize_t n = write(STDERR_FILENO, report.data(), report.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    report.remove_prefix(static_cast<std::size_t>(n));
  }
  _exit(code);
}

void TerminalConsole::TerminateBySignal(int signal) {
  if (!terminating_) {
    terminating_ = true;
    ScanOut();
  }
  GiveBack();
  SignalGuard::DieOf(signal);
}

}  // namespace terminal
