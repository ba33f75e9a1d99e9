#include "terminal/signal_guard.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstring>

namespace terminal {
namespace {

// Everything the give-back reads inside a handler, prepared before the
// handlers are installed.
struct GiveBackState {
  int ttyFd = -1;
  int outFd = -1;
  termios original{};
  std::array<char, 256> giveBack{};
  std::size_t giveBackLength = 0;
  // The terminal's own colours put back: two buffers, so that a handler
  // never reads one half written; `palette` names the one in use, 0 for
  // none.
  std::array<std::array<char, 1024>, 2> paletteGiveBack{};
  std::array<std::size_t, 2> paletteGiveBackLength{};
  volatile sig_atomic_t palette = 0;
  volatile sig_atomic_t terminalGone = 0;
  volatile sig_atomic_t outputStuck = 0;
};

// How long the give-back waits for room on a stuck terminal, in ms.
constexpr int kStuckWriteWaitMs = 100;

GiveBackState gState;

void WriteAll(int fd, const char* data, std::size_t length) {
  while (length > 0) {
    if (gState.outputStuck) {
      pollfd room{fd, POLLOUT, 0};
      if (poll(&room, 1, kStuckWriteWaitMs) <= 0) return;
    }
    ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
}

void GiveBack(bool discardInput) {
  int savedErrno = errno;
  // What a stuck terminal holds is dropped, making room for the give-back.
  if (gState.outputStuck) tcflush(gState.ttyFd, TCOFLUSH);
  if (!gState.terminalGone) {
    // The colours first: what follows makes every terminal repaint in them.
    if (int in = gState.palette; in > 0) {
      WriteAll(gState.outFd, gState.paletteGiveBack[in - 1].data(),
               gState.paletteGiveBackLength[in - 1]);
    }
    WriteAll(gState.outFd, gState.giveBack.data(), gState.giveBackLength);
  }
  // TCSADRAIN and TCSAFLUSH wait until the output has gone out.
  const int when = gState.outputStuck ? TCSANOW : discardInput ? TCSAFLUSH : TCSADRAIN;
  tcsetattr(gState.ttyFd, when, &gState.original);
  if (discardInput) tcflush(gState.ttyFd, TCIFLUSH);
  errno = savedErrno;
}

// Filled before the policy installs the handlers that read it.
bool Prepare(int ttyFd, int outFd, const termios& original, const std::string& giveBack) {
  assert(giveBack.size() <= gState.giveBack.size());
  gState.ttyFd = ttyFd;
  gState.outFd = outFd;
  gState.original = original;
  gState.giveBackLength = std::min(giveBack.size(), gState.giveBack.size());
  std::memcpy(gState.giveBack.data(), giveBack.data(), gState.giveBackLength);
  gState.palette = 0;
  gState.terminalGone = 0;
  gState.outputStuck = 0;
  return true;
}

}  // namespace

SignalGuard::SignalGuard(int ttyFd, int outFd, const termios& original, const std::string& giveBack)
    : prepared_(Prepare(ttyFd, outFd, original, giveBack)),
      policy_({.giveBack = &GiveBack, .terminalSignals = true}) {}

void SignalGuard::GiveBackTerminal(bool discardInput) {
  GiveBack(discardInput);
}

void SignalGuard::SetPaletteGiveBack(std::string_view bytes) {
  int next = gState.palette == 1 ? 2 : 1;
  std::array<char, 1024>& buffer = gState.paletteGiveBack[next - 1];
  assert(bytes.size() <= buffer.size());
  std::size_t length = std::min(bytes.size(), buffer.size());
  std::memcpy(buffer.data(), bytes.data(), length);
  gState.paletteGiveBackLength[next - 1] = length;
  // The bytes are in place before a handler may look at them.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gState.palette = next;
}

void SignalGuard::MarkTerminalGone() {
  gState.terminalGone = 1;
}

void SignalGuard::MarkOutputStuck() {
  gState.outputStuck = 1;
}

}  // namespace terminal
