#include "terminal/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <limits>

#include "bytestream/terminal_control.h"
#include "terminal/tty_mode.h"
#include "terminal/utf8_probe.h"

namespace terminal {
namespace {

using screen::Nanos;

// Row 25 holds nothing but the bottom edge of a panel, so 24 rows will do.
constexpr int kFullSizeRows = screen::kRows - 1;

// The palette probe's questions take two round trips.
constexpr Nanos kPaletteVerdictWait = 100'000'000;

// The terminal behind `fd` opened once more, as a descriptor of its own
// that never blocks: the flag on `fd` itself would be shared with the shell.
// -1 when it cannot be opened as the same terminal.
int OpenNonBlocking(int fd) {
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  int opened = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (opened < 0) return -1;
  struct stat a {
  }, b{};
  if (fstat(fd, &a) != 0 || fstat(opened, &b) != 0 || a.st_rdev != b.st_rdev ||
      !S_ISCHR(b.st_mode)) {
    close(opened);
    return -1;
  }
  return opened;
}

// How long the end of a run waits for a terminal that takes no output.
constexpr Nanos kEndWriteWait = 500'000'000;

}  // namespace

screen::MachineConfig MachineOf(const TerminalSetup& setup) {
  if (setup.caps.colour == bytestream::ColourMode::Monochrome) {
    return {.adapter = screen::DisplayAdapter::Monochrome};
  }
  return {};
}

TerminalBackend::TerminalBackend(const TerminalSetup& setup)
    : setup_(setup),
      frameFd_(OpenNonBlocking(setup.outFd)),
      ownFrameFd_(frameFd_ >= 0),
      presenter_(setup.caps),
      guard_(setup.inFd, setup.outFd, setup.original,
             bytestream::GiveBackSequence(setup.caps, setup.cursorShapes)) {
  if (frameFd_ < 0) frameFd_ = setup.outFd;
  TakeTerminal();
  // Asked once; the frames go out in explicit colours until the answer.
  if (setup_.caps.paletteQuery) {
    decoder_.ExpectStringReply(true);
    Write(PaletteProbe::Questions());
    AwaitPaletteVerdict();
  }
}

void TerminalBackend::AwaitPaletteVerdict() {
  // A terminal nearby answers within a millisecond: the first screen is
  // then painted once, in the colours it keeps. A verdict later than this
  // still switches.
  ReadAnswersUntil(Now() + kPaletteVerdictWait,
                   [this] { return probe_.verdict() != PaletteProbe::Verdict::Waiting; });
}

void TerminalBackend::ReadAnswersUntil(Nanos deadline, const std::function<bool()>& answered) {
  // Keys typed meanwhile are kept; the wait ends with the answer, or with a
  // read's worth of keys in front of it (the answer is then taken late).
  for (Nanos now = Now();
       !answered() && now < deadline && backlog_.empty() && !guard_.TerminalGone(); now = Now()) {
    Nanos left = deadline - now;
    timespec timeout{static_cast<time_t>(left / 1'000'000'000),
                     static_cast<long>(left % 1'000'000'000)};
    pollfd fd{setup_.inFd, POLLIN, 0};
    if (ppoll(&fd, 1, &timeout, nullptr) > 0) ReadTerminal();
  }
}

TerminalBackend::~TerminalBackend() {
  FlushAll();
  GiveBack();
  if (ownFrameFd_) close(frameFd_);
}

void TerminalBackend::TakeTerminal() {
  termios raw = RawMode(setup_.original);
  tcsetattr(setup_.inFd, TCSADRAIN, &raw);
  // After a stop the give-back ended whatever was cut short; the rest of
  // it would only be drawn over.
  pending_.clear();
  cut_ = false;
  Write(bytestream::TakeOverSequence());
  if (!utf8Probed_) {
    utf8Probed_ = true;
    if (!setup_.caps.utf8) ProbeUtf8();
  }
  CheckSize();
}

void TerminalBackend::ProbeUtf8() {
  Write(Utf8ProbeSequence());
  decoder_.ExpectCursorReport(true);
  awaitingProbe_ = true;
  ReadAnswersUntil(Now() + kUtf8ProbeWait, [this] { return !awaitingProbe_; });
  Write(Utf8ProbeErase());
}

void TerminalBackend::TakeAnswers() {
  bool waiting = probe_.verdict() == PaletteProbe::Verdict::Waiting;
  for (const bytestream::TerminalAnswer& answer : decoder_.TakeAnswers()) {
    if (std::string next = probe_.Take(answer); !next.empty()) {
      // The test sets a colour: from here on every end puts them back.
      guard_.SetPaletteGiveBack(probe_.GiveBack());
      Write(next);
    }
    if (!awaitingProbe_) continue;
    std::optional<bool> utf8 = Utf8FromAnswer(answer);
    if (!utf8) continue;
    awaitingProbe_ = false;
    decoder_.ExpectCursorReport(false);
    // Too late for the first frame, the stand-ins stay: the screen keeps one
    // look.
    if (*utf8 && !firstFrameShown_) presenter_.UseUtf8Glyphs();
  }
  // With the verdict in, no string answer is awaited any more.
  if (waiting && probe_.verdict() != PaletteProbe::Verdict::Waiting) {
    decoder_.ExpectStringReply(false);
  }
  if (!waiting || probe_.verdict() != PaletteProbe::Verdict::Redefinable) return;
  presenter_.UsePaletteColours();
  // Reported at the core's next Poll, which the next Await does not
  // keep waiting for; before the first frame nothing is to be drawn anew.
  paletteSwitched_ = firstFrameShown_;
}

void TerminalBackend::CheckSize() {
  winsize size{};
  bool known = ioctl(setup_.outFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0;
  bool wasTooSmall = tooSmall_;
  tooSmall_ = known && (size.ws_col < screen::kColumns || size.ws_row < kFullSizeRows);
  if (tooSmall_ && !wasTooSmall) pendingBeforeNotice_ = decoder_.Deadline().has_value();
  DropPending();
  presenter_.SetTerminalRows(known ? size.ws_row : screen::kRows);
  if (tooSmall_) Write(presenter_.SizeNotice(size.ws_col, size.ws_row));
}

screen::BackendEvents TerminalBackend::Poll() {
  screen::BackendEvents events;
  NotedSignals noted = guard_.TakeNoted();
  events.endSignal = noted.endSignal;
  if (noted.continued) {
    TakeTerminal();
    events.redrawNeeded = true;
  } else if (noted.resized) {
    // What was typed before the terminal shrank was typed at a screen in
    // view: it is read before the notice goes up.
    if (!tooSmall_ && backlog_.empty()) ReadTerminal();
    CheckSize();
    events.redrawNeeded = true;
  }
  if (paletteSwitched_) {
    paletteSwitched_ = false;
    events.redrawNeeded = true;
  }
  return events;
}

bool TerminalBackend::Show(const screen::Snapshot& snapshot) {
  // Too small, the notice stands in for the picture; gone, nobody looks.
  if (tooSmall_ || guard_.TerminalGone()) return true;
  // The terminal has not taken the last frame: this picture waits, and the
  // one offered after it catches up.
  if (!Flush()) {
    refused_ = snapshot;
    return false;
  }
  refused_.reset();
  firstFrameShown_ = true;
  Write(presenter_.Frame(snapshot));
  return true;
}

void TerminalBackend::Await(Nanos deadline, bool wakeOnInput) {
  if (paletteSwitched_) return;
  // A kept sequence is settled when its time is up, but only while there is
  // room for what it becomes.
  if (auto escape = decoder_.Deadline(); wakeOnInput && escape && *escape < deadline) {
    deadline = *escape;
  }
  pollfd fds[3];
  nfds_t count = 0;
  if (guard_.WakeFd() >= 0) fds[count++] = {guard_.WakeFd(), POLLIN, 0};
  if (wakeOnInput && !guard_.TerminalGone()) fds[count++] = {setup_.inFd, POLLIN, 0};
  // Bytes the terminal has not taken go out as soon as it takes more; a
  // picture Show refused is then offered again at this wake-up, the core
  // asking for no other while the link stands still.
  if (!pending_.empty() && !guard_.TerminalGone()) fds[count++] = {frameFd_, POLLOUT, 0};
  timespec timeout{};
  timespec* limit = nullptr;
  if (deadline != std::numeric_limits<Nanos>::max()) {
    Nanos left = deadline - Now();
    if (left < 0) left = 0;
    timeout.tv_sec = static_cast<time_t>(left / 1'000'000'000);
    timeout.tv_nsec = static_cast<long>(left % 1'000'000'000);
    limit = &timeout;
  }
  ppoll(fds, count, limit, nullptr);
  if (!pending_.empty()) Flush();
}

bool TerminalBackend::Read(screen::KeyQueue& keys) {
  // The tty is read only when every key decoded before has found room, so
  // what the buffer cannot take stays in the kernel, under flow control.
  backlog_.Fill(keys, [this] { return ReadTerminal(); });
  std::size_t before = backlog_.bytes().size();
  decoder_.Expire(Now(), backlog_.bytes());
  // A lone Esc read before the terminal shrank still counts.
  if (!pendingBeforeNotice_) DropWhileTooSmall(before);
  if (!decoder_.Deadline()) pendingBeforeNotice_ = false;
  backlog_.MoveInto(keys);
  return !guard_.TerminalGone();
}

bool TerminalBackend::ReadTerminal() {
  if (guard_.TerminalGone()) return false;
  pollfd fd{setup_.inFd, POLLIN, 0};
  if (poll(&fd, 1, 0) <= 0) return false;
  if ((fd.revents & POLLIN) == 0) {
    if (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) MarkGone();
    return false;
  }
  std::array<char, 4096>& buffer = readBuffer_;
  ssize_t n = read(setup_.inFd, buffer.data(), buffer.size());
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n <= 0) {
    MarkGone();  // hang-up: end of file or EIO
    return false;
  }
  std::size_t before = backlog_.bytes().size();
  decoder_.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), Now(),
                backlog_.bytes());
  TakeAnswers();
  DropWhileTooSmall(before);
  if (tooSmall_) pendingBeforeNotice_ = false;
  return n == static_cast<ssize_t>(buffer.size());
}

void TerminalBackend::DropWhileTooSmall(std::size_t before) {
  // Typed at a screen nobody can see: dropped, not acted on later.
  if (tooSmall_) backlog_.bytes().resize(before);
}

void TerminalBackend::MarkGone() {
  guard_.MarkTerminalGone();
}

void TerminalBackend::Write(std::string_view bytes) {
  if (bytes.empty() || guard_.TerminalGone()) return;
  pending_ += bytes;
  Flush();
}

bool TerminalBackend::Flush() {
  SignalsHeld held;
  std::size_t taken = 0;
  while (taken < pending_.size() && !guard_.TerminalGone()) {
    ssize_t n = write(frameFd_, pending_.data() + taken, pending_.size() - taken);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;
    if (n <= 0) {
      MarkGone();  // EIO, EPIPE: nobody is looking any more
      break;
    }
    taken += static_cast<std::size_t>(n);
  }
  if (guard_.TerminalGone()) {
    pending_.clear();
  } else if (taken > 0) {
    pending_.erase(0, taken);
    cut_ = !pending_.empty();
  }
  return pending_.empty();
}

void TerminalBackend::FlushAll() {
  Nanos deadline = Now() + kEndWriteWait;
  for (;;) {
    for (std::size_t queued = pending_.size(); !Flush(); queued = pending_.size()) {
      // A slow terminal that still takes bytes is waited for.
      if (pending_.size() < queued) deadline = Now() + kEndWriteWait;
      const Nanos left = deadline - Now();
      if (left <= 0) {
        // Stopped (flow control) or no longer read: the closing screen is
        // lost, the end is not held up.
        pending_.clear();
        refused_.reset();
        guard_.MarkOutputStuck();
        return;
      }
      pollfd fd{frameFd_, POLLOUT, 0};
      poll(&fd, 1, static_cast<int>((left + 999'999) / 1'000'000));
    }
    if (!refused_ || tooSmall_ || guard_.TerminalGone()) return;
    Write(presenter_.Frame(*refused_));
    refused_.reset();
  }
}

void TerminalBackend::DropPending() {
  // CAN ends a control sequence the terminal is in the middle of.
  pending_ = cut_ ? "\x18" : "";
  cut_ = false;
  refused_.reset();
  Flush();
}

void TerminalBackend::GiveBack() {
  SignalsHeld held;
  guard_.GiveBackTerminal(true);
}

void TerminalBackend::PutBack(const host::ProcessEnd&) {
  FlushAll();
  GiveBack();
}

}  // namespace terminal
