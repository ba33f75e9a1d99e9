#include "board/board_backend.h"

#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "host/process.h"

namespace board {
namespace {

using screen::Nanos;

// Row 25 holds nothing but the bottom edge of a panel, so 24 rows will do.
constexpr int kFullSizeRows = screen::kRows - 1;

// How long a caller may take nothing of what is sent before it counts as gone.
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

bool Prepare(const BoardSetup& setup) {
  gState.outFd = setup.outFd;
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
    : setup_(setup),
      telnet_(std::move(telnet)),
      presenter_(setup.caps),
      policy_((Prepare(setup), host::SignalPolicyOptions{.giveBack = &GiveBackInHandler})) {
  SendRaw(kTakeOver);
  ApplySize(setup_.size);
  // A client that draws code page 437 types in it too.
  decoder_.TakeCp437Bytes(setup_.caps.cp437);
  TakeData(early);
}

BoardBackend::~BoardBackend() {
  GiveBack();
}

bool BoardBackend::TimeUp() const {
  Nanos now = Now();
  if (setup_.timeLimit != kNoLimit && now >= setup_.timeLimit) return true;
  return setup_.idleLimit != kNoLimit && now - lastInput_ >= setup_.idleLimit;
}

void BoardBackend::ApplySize(WindowSize size) {
  // A size of 0 means the caller does not know its own.
  if (size.columns <= 0 || size.rows <= 0) size = {screen::kColumns, screen::kRows};
  tooSmall_ = size.columns < screen::kColumns || size.rows < kFullSizeRows;
  presenter_.SetTerminalRows(size.rows);
  if (tooSmall_) Send(presenter_.SizeNotice(size.columns, size.rows));
}

void BoardBackend::TakeData(std::string_view data) {
  if (data.empty()) return;
  std::size_t before = backlog_.bytes().size();
  decoder_.Feed(data, Now(), backlog_.bytes());
  // Typed at a screen the caller cannot see: not acted on later.
  if (tooSmall_) backlog_.bytes().resize(before);
}

bool BoardBackend::ReadConnection() {
  if (gone_) return false;
  pollfd in{setup_.inFd, POLLIN, 0};
  if (poll(&in, 1, 0) <= 0) return false;
  if ((in.revents & POLLIN) == 0) {
    if (in.revents & (POLLHUP | POLLERR | POLLNVAL)) gone_ = true;
    return false;
  }
  ssize_t n = read(setup_.inFd, readBuffer_.data(), readBuffer_.size());
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n <= 0) {
    gone_ = true;  // carrier lost: end of file, a reset
    gState.gone = 1;
    return false;
  }
  lastInput_ = Now();
  std::string_view bytes(readBuffer_.data(), static_cast<std::size_t>(n));
  if (!setup_.telnet) {
    TakeData(bytes);
  } else {
    TelnetOutput out;
    telnet_.Feed(bytes, out);
    SendRaw(out.reply);
    if (out.size && !(*out.size == setup_.size)) {
      setup_.size = *out.size;
      ApplySize(setup_.size);
      resized_ = true;
    }
    TakeData(out.data);
  }
  return n == static_cast<ssize_t>(readBuffer_.size());
}

bool BoardBackend::Read(screen::KeyQueue& keys) {
  backlog_.Fill(keys, [this] { return ReadConnection(); });
  std::size_t before = backlog_.bytes().size();
  decoder_.Expire(Now(), backlog_.bytes());
  if (tooSmall_) backlog_.bytes().resize(before);
  backlog_.MoveInto(keys);
  return !gone_ && !TimeUp();
}

bool BoardBackend::Show(const screen::Snapshot& snapshot) {
  if (tooSmall_ || gone_) return true;
  Send(presenter_.Frame(snapshot));
  return true;
}

screen::BackendEvents BoardBackend::Poll() {
  screen::BackendEvents events;
  events.endSignal = policy_.TakeNoted().endSignal;
  if (events.endSignal == 0 && (gone_ || TimeUp())) events.endSignal = screen::kHangUpSignal;
  events.redrawNeeded = resized_;
  resized_ = false;
  return events;
}

void BoardBackend::Await(Nanos deadline, bool wakeOnInput) {
  if (auto escape = decoder_.Deadline(); wakeOnInput && escape && *escape < deadline) {
    deadline = *escape;
  }
  // The end of the caller's time wakes the core, which then hangs up.
  if (setup_.timeLimit != kNoLimit) deadline = std::min(deadline, setup_.timeLimit);
  if (setup_.idleLimit != kNoLimit) deadline = std::min(deadline, lastInput_ + setup_.idleLimit);
  pollfd fds[2];
  nfds_t count = 0;
  if (policy_.WakeFd() >= 0) fds[count++] = {policy_.WakeFd(), POLLIN, 0};
  if (wakeOnInput && !gone_) fds[count++] = {setup_.inFd, POLLIN, 0};
  timespec timeout{};
  timespec* limit = nullptr;
  if (deadline != kNoLimit) {
    timeout = Timeout(deadline - Now());
    limit = &timeout;
  }
  ppoll(fds, count, limit, nullptr);
}

void BoardBackend::Send(std::string_view bytes) {
  if (!setup_.telnet) return SendRaw(bytes);
  std::string escaped;
  Telnet::Escape(bytes, escaped);
  SendRaw(escaped);
}

void BoardBackend::SendRaw(std::string_view bytes) {
  if (gone_ || bytes.empty()) return;
  host::SignalsHeld held;
  std::size_t taken = 0;
  Nanos stalledSince = -1;
  while (taken < bytes.size()) {
    // Never blocking in the kernel on a socket (the board may share its
    // description, so its flags stay as they are): a caller that takes
    // nothing for kStallLimit is as gone as one whose carrier dropped.
    ssize_t n =
        send(setup_.outFd, bytes.data() + taken, bytes.size() - taken, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0 && errno == ENOTSOCK) {
      n = write(setup_.outFd, bytes.data() + taken, bytes.size() - taken);
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (stalledSince < 0) stalledSince = host::MonotonicNanos();
      if (host::MonotonicNanos() - stalledSince < kStallLimit) {
        pollfd out{setup_.outFd, POLLOUT, 0};
        poll(&out, 1, 1000);
        continue;
      }
      n = 0;
    }
    if (n <= 0) {
      gone_ = true;  // EPIPE, ECONNRESET: nobody is there any more
      gState.gone = 1;
      return;
    }
    taken += static_cast<std::size_t>(n);
    stalledSince = -1;
  }
}

void BoardBackend::GiveBack() {
  SendRaw(kGiveBack);
  if (gState.ttyFd >= 0) tcsetattr(gState.ttyFd, TCSADRAIN, &gState.original);
}

void BoardBackend::RemoveEmptyFolder() const {
  if (!setup_.sessionFolder.empty()) rmdir(setup_.sessionFolder.c_str());
}

void BoardBackend::PutBack(const host::ProcessEnd& end) {
  RemoveEmptyFolder();
  GiveBack();
  if (end.signal == 0 && end.code == 0 && !setup_.farewell.empty()) Send(setup_.farewell);
  // The caller's client sees the end at once, whoever else holds the socket.
  shutdown(setup_.outFd, SHUT_WR);
}

}  // namespace board
