#include "board/board_backend.h"

#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>

#include "host/process.h"

namespace board {
namespace {

using screen::Nanos;

// Row 25 holds nothing but the bottom edge of a panel, so 24 rows will do.
constexpr int kFullSizeRows = screen::kRows - 1;

// How long a caller may take nothing of what is sent before it counts as gone.
// The end of a run does not wait for it (stream::kEndWriteWait).
constexpr Nanos kStallLimit = 60'000'000'000;

// Wrap off, so that the cell in row 25 column 80 scrolls nothing; the
// cursor hidden until a frame places it.
constexpr std::string_view kTakeOver = "\x1b[?7l\x1b[?25l";
constexpr std::string_view kGiveBack = "\x1b[0m\x1b[?7h\x1b[?25h";

// What the signal handlers read, filled before they are installed.
struct GiveBackState {
  int outFd = -1;
  int ttyFd = -1;  // standard input when it is a terminal (a local caller)
  termios original{};
  volatile sig_atomic_t gone = 0;
};
GiveBackState gState;

// A few bytes, as far as the connection takes them now (async-signal-safe):
// a caller that takes nothing is not waited for.
void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    ssize_t n = send(fd, data, length, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

void GiveBackInHandler(bool) {
  int savedErrno = errno;
  if (!gState.gone) WriteAll(gState.outFd, kGiveBack.data(), kGiveBack.size());
  if (gState.ttyFd >= 0) tcsetattr(gState.ttyFd, TCSADRAIN, &gState.original);
  errno = savedErrno;
}

// `outFd`: the connection as the backend writes it, without blocking.
bool Prepare(const BoardSetup& setup, int outFd) {
  gState.outFd = outFd;
  gState.gone = 0;
  gState.ttyFd = -1;
  if (isatty(setup.inFd) && tcgetattr(setup.inFd, &gState.original) == 0) {
    // A local caller at a terminal: its keys one by one, unechoed.
    termios raw = gState.original;
    cfmakeraw(&raw);
    raw.c_oflag |= OPOST | ONLCR;
    if (tcsetattr(setup.inFd, TCSADRAIN, &raw) == 0) gState.ttyFd = setup.inFd;
  }
  return true;
}

timespec Timeout(Nanos left) {
  if (left < 0) left = 0;
  return {static_cast<time_t>(left / 1'000'000'000), static_cast<long>(left % 1'000'000'000)};
}

bool StartsWith(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && name.substr(0, prefix.size()) == prefix;
}

}  // namespace

bool TerminalTypeSpeaksUtf8(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view prefix : {"xterm", "vt", "linux", "screen", "tmux", "putty", "rxvt"}) {
    if (StartsWith(lower, prefix)) return true;
  }
  return false;
}

void OpenTelnet(int inFd, int outFd, Telnet& telnet, Nanos wait, TelnetOutput& out) {
  std::string opening = telnet.Opening();
  WriteAll(outFd, opening.data(), opening.size());
  const Nanos deadline = host::MonotonicNanos() + wait;
  std::array<char, 512> buffer{};
  while (!telnet.SizeSettled() || !telnet.TerminalTypeSettled()) {
    Nanos left = deadline - host::MonotonicNanos();
    if (left <= 0) break;
    timespec timeout = Timeout(left);
    pollfd in{inFd, POLLIN, 0};
    if (ppoll(&in, 1, &timeout, nullptr) <= 0) continue;
    ssize_t n = read(inFd, buffer.data(), buffer.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;  // gone: the session finds that out on its first read
    std::size_t replied = out.reply.size();
    telnet.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), out);
    WriteAll(outFd, out.reply.data() + replied, out.reply.size() - replied);
  }
  out.reply.clear();
}

BoardBackend::BoardBackend(const BoardSetup& setup, Telnet telnet, std::string_view early)
    // A socket is written with send() that never blocks; a pipe or a
    // terminal (a local door's) is opened anew without blocking.
    : StreamBackend(stream::NonBlockingEnds(setup.inFd, setup.outFd), setup.caps),
      setup_(setup),
      telnet_(std::move(telnet)),
      policy_(
          (Prepare(setup, OutFd()), host::SignalPolicyOptions{.giveBack = &GiveBackInHandler})) {
  WriteRaw(kTakeOver);
  ApplySize(setup_.size);
  // A client that draws code page 437 types in it too.
  decoder().TakeCp437Bytes(setup_.caps.cp437);
  Decode(early);
}

BoardBackend::~BoardBackend() {
  GiveBack();
}

bool BoardBackend::TimeUp() const {
  Nanos now = Now();
  if (setup_.timeLimit != kNoLimit && now >= setup_.timeLimit) return true;
  return setup_.idleLimit != kNoLimit && now - lastInput_ >= setup_.idleLimit;
}

void BoardBackend::CheckStall() {
  if (auto since = StalledSince(); since && Now() - *since >= kStallLimit) MarkGone();
}

void BoardBackend::ApplySize(WindowSize size) {
  // A size of 0 means the caller does not know its own.
  if (size.columns <= 0 || size.rows <= 0) size = {screen::kColumns, screen::kRows};
  SetTooSmall(size.columns < screen::kColumns || size.rows < kFullSizeRows);
  presenter().SetTerminalRows(size.rows);
  if (TooSmall()) Write(presenter().SizeNotice(size.columns, size.rows));
}

void BoardBackend::TakeInput(std::string_view bytes) {
  lastInput_ = Now();
  if (!setup_.telnet) return Decode(bytes);
  TelnetOutput out;
  telnet_.Feed(bytes, out);
  WriteRaw(out.reply);
  if (out.size && !(*out.size == setup_.size)) {
    setup_.size = *out.size;
    ApplySize(setup_.size);
    resized_ = true;
  }
  Decode(out.data);
}

void BoardBackend::OnGone() {
  gState.gone = 1;
}

bool BoardBackend::SessionOver() {
  CheckStall();
  return TimeUp();
}

screen::BackendEvents BoardBackend::Poll() {
  screen::BackendEvents events;
  events.endSignal = policy_.TakeNoted().endSignal;
  CheckStall();
  if (events.endSignal == 0 && (Gone() || TimeUp())) events.endSignal = screen::kHangUpSignal;
  events.redrawNeeded = resized_;
  resized_ = false;
  return events;
}

Nanos BoardBackend::WakeDeadline(Nanos deadline) const {
  if (setup_.timeLimit != kNoLimit) deadline = std::min(deadline, setup_.timeLimit);
  if (setup_.idleLimit != kNoLimit) deadline = std::min(deadline, lastInput_ + setup_.idleLimit);
  if (auto since = StalledSince()) deadline = std::min(deadline, *since + kStallLimit);
  return deadline;
}

void BoardBackend::Encode(std::string_view bytes, std::string& queue) const {
  if (!setup_.telnet) {
    queue += bytes;
  } else {
    Telnet::Escape(bytes, queue);
  }
}

ssize_t BoardBackend::WriteSome(const char* data, std::size_t length) {
  ssize_t n = send(OutFd(), data, length, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (n < 0 && errno == ENOTSOCK) n = write(OutFd(), data, length);
  return n;
}

void BoardBackend::GiveBack() {
  // Whatever the caller has not taken of the last screens goes first, as
  // far as it takes it within the end's short wait.
  FlushAll();
  WriteRaw(kGiveBack);
  FlushAll();
  if (gState.ttyFd >= 0) tcsetattr(gState.ttyFd, TCSADRAIN, &gState.original);
}

void BoardBackend::RemoveEmptyFolder() const {
  if (!setup_.sessionFolder.empty()) rmdir(setup_.sessionFolder.c_str());
}

void BoardBackend::PutBack(const host::ProcessEnd& end) {
  RemoveEmptyFolder();
  GiveBack();
  if (end.signal == 0 && end.code == 0 && !setup_.farewell.empty()) {
    Write(setup_.farewell);
    FlushAll();
  }
  // The caller's client sees the end at once, whoever else holds the socket.
  shutdown(OutFd(), SHUT_WR);
}

}  // namespace board
