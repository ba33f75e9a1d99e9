#include "stream/stream_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <string>

#include "host/signal_policy.h"

namespace stream {

using screen::Nanos;

int ReopenNonBlocking(int fd) {
  std::string path = "/proc/self/fd/" + std::to_string(fd);
  int opened = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (opened < 0) return -1;
  struct stat was {
  }, is{};
  const bool same = fstat(fd, &was) == 0 && fstat(opened, &is) == 0 &&
                    ((S_ISCHR(is.st_mode) && S_ISCHR(was.st_mode) && is.st_rdev == was.st_rdev) ||
                     (S_ISFIFO(is.st_mode) && S_ISFIFO(was.st_mode) && is.st_dev == was.st_dev &&
                      is.st_ino == was.st_ino));
  if (!same) {
    close(opened);
    return -1;
  }
  return opened;
}

StreamEnds NonBlockingEnds(int in, int out) {
  int own = ReopenNonBlocking(out);
  if (own < 0) return {.in = in, .out = out};
  return {.in = in, .out = own, .ownsOut = true};
}

StreamBackend::StreamBackend(const StreamEnds& ends, const bytestream::TerminalCaps& caps)
    : ends_(ends), presenter_(caps) {}

StreamBackend::~StreamBackend() {
  if (ends_.ownsOut) close(ends_.out);
}

void StreamBackend::Await(Nanos deadline, bool wakeOnInput) {
  if (EventWaiting()) return;
  // A kept sequence is settled when its time is up, but only while there is
  // room for what it becomes.
  if (auto escape = decoder_.Deadline(); wakeOnInput && escape && *escape < deadline) {
    deadline = *escape;
  }
  deadline = WakeDeadline(deadline);
  pollfd fds[3];
  nfds_t count = 0;
  if (WakeFd() >= 0) fds[count++] = {WakeFd(), POLLIN, 0};
  if (wakeOnInput && !gone_) fds[count++] = {ends_.in, POLLIN, 0};
  // Bytes the link has not taken go out as soon as it takes more; a
  // picture Show refused is then offered again at this wake-up, the core
  // asking for no other while the link stands still.
  if (!pending_.empty() && !gone_) fds[count++] = {ends_.out, POLLOUT, 0};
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

bool StreamBackend::Read(screen::KeyQueue& keys) {
  // The input is read only when every key decoded before has found room, so
  // what the buffer cannot take stays at its source, under flow control.
  backlog_.Fill(keys, [this] { return ReadInput(); });
  std::size_t before = backlog_.bytes().size();
  decoder_.Expire(Now(), backlog_.bytes());
  SettleExpired(before);
  backlog_.MoveInto(keys);
  // Asked first: what ends the session may find the link gone.
  const bool over = SessionOver();
  return !gone_ && !over;
}

bool StreamBackend::Show(const screen::Snapshot& snapshot) {
  // Too small, a notice stands in for the picture; gone, nobody looks.
  if (tooSmall_ || gone_) return true;
  // The link has not taken the last frame: this picture waits, and the one
  // offered after it catches up.
  if (!Flush()) {
    refused_ = snapshot;
    return false;
  }
  refused_.reset();
  frameShown_ = true;
  Write(presenter_.Frame(snapshot));
  return true;
}

bool StreamBackend::ReadInput() {
  if (gone_) return false;
  pollfd fd{ends_.in, POLLIN, 0};
  if (poll(&fd, 1, 0) <= 0) return false;
  if ((fd.revents & POLLIN) == 0) {
    if (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) MarkGone();
    return false;
  }
  ssize_t n = read(ends_.in, readBuffer_.data(), readBuffer_.size());
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  if (n <= 0) {
    MarkGone();  // hang-up: end of file, EIO, a reset
    return false;
  }
  TakeInput(std::string_view(readBuffer_.data(), static_cast<std::size_t>(n)));
  return n == static_cast<ssize_t>(readBuffer_.size());
}

void StreamBackend::Decode(std::string_view bytes) {
  if (bytes.empty()) return;
  std::size_t before = backlog_.bytes().size();
  decoder_.Feed(bytes, Now(), backlog_.bytes());
  DropWhileTooSmall(before);
}

void StreamBackend::DropWhileTooSmall(std::size_t before) {
  // Typed at a screen nobody can see: dropped, not acted on later.
  if (tooSmall_) backlog_.bytes().resize(before);
}

void StreamBackend::MarkGone() {
  gone_ = true;
  OnGone();
}

void StreamBackend::Write(std::string_view bytes) {
  if (bytes.empty() || gone_) return;
  if (pending_.empty()) lastTaken_ = Now();
  // Encoded whole before it is queued, so a write cut anywhere still
  // leaves the link's own escapes intact.
  Encode(bytes, pending_);
  Flush();
}

void StreamBackend::WriteRaw(std::string_view bytes) {
  if (bytes.empty() || gone_) return;
  if (pending_.empty()) lastTaken_ = Now();
  pending_ += bytes;
  Flush();
}

void StreamBackend::Encode(std::string_view bytes, std::string& queue) const {
  queue += bytes;
}

ssize_t StreamBackend::WriteSome(const char* data, std::size_t length) {
  return write(ends_.out, data, length);
}

bool StreamBackend::Flush() {
  host::SignalsHeld held;
  std::size_t taken = 0;
  while (taken < pending_.size() && !gone_) {
    ssize_t n = WriteSome(pending_.data() + taken, pending_.size() - taken);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (n <= 0) {
      MarkGone();  // EIO, EPIPE, ECONNRESET: nobody is looking any more
      break;
    }
    taken += static_cast<std::size_t>(n);
  }
  if (gone_) {
    pending_.clear();
  } else if (taken > 0) {
    pending_.erase(0, taken);
    cut_ = !pending_.empty();
    lastTaken_ = Now();
  }
  return pending_.empty();
}

void StreamBackend::FlushAll() {
  Nanos deadline = Now() + kEndWriteWait;
  for (;;) {
    for (std::size_t queued = pending_.size(); !Flush(); queued = pending_.size()) {
      // A slow link that still takes bytes is waited for.
      if (pending_.size() < queued) deadline = Now() + kEndWriteWait;
      const Nanos left = deadline - Now();
      if (stuck_ || left <= 0) {
        // Stopped (flow control) or no longer read: the closing screen is
        // lost, the end is not held up.
        pending_.clear();
        refused_.reset();
        stuck_ = true;
        OnOutputStuck();
        return;
      }
      pollfd fd{ends_.out, POLLOUT, 0};
      poll(&fd, 1, static_cast<int>((left + 999'999) / 1'000'000));
    }
    if (!refused_ || tooSmall_ || gone_) return;
    Write(presenter_.Frame(*refused_));
    refused_.reset();
  }
}

void StreamBackend::DropPending() {
  // CAN ends a control sequence the link is in the middle of.
  pending_ = cut_ ? "\x18" : "";
  cut_ = false;
  lastTaken_ = Now();
  refused_.reset();
  Flush();
}

void StreamBackend::DiscardPending() {
  pending_.clear();
  cut_ = false;
}

std::optional<Nanos> StreamBackend::StalledSince() const {
  if (pending_.empty()) return std::nullopt;
  return lastTaken_;
}

}  // namespace stream
