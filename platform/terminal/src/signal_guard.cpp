#include "terminal/signal_guard.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
  std::array<char, 32> paletteReset{};
  std::size_t paletteResetLength = 0;
  volatile sig_atomic_t paletteRedefined = 0;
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
    WriteAll(gState.outFd, gState.giveBack.data(), gState.giveBackLength);
    if (gState.paletteRedefined) {
      WriteAll(gState.outFd, gState.paletteReset.data(), gState.paletteResetLength);
    }
  }
  // TCSADRAIN and TCSAFLUSH wait until the output has gone out.
  const int when = gState.outputStuck ? TCSANOW : discardInput ? TCSAFLUSH : TCSADRAIN;
  tcsetattr(gState.ttyFd, when, &gState.original);
  if (discardInput) tcflush(gState.ttyFd, TCIFLUSH);
  errno = savedErrno;
}

// Filled before the policy installs the handlers that read it.
bool Prepare(int ttyFd, int outFd, const termios& original, const std::string& giveBack,
             const std::string& paletteReset) {
  assert(giveBack.size() <= gState.giveBack.size());
  assert(paletteReset.size() <= gState.paletteReset.size());
  gState.ttyFd = ttyFd;
  gState.outFd = outFd;
  gState.original = original;
  gState.giveBackLength = std::min(giveBack.size(), gState.giveBack.size());
  std::memcpy(gState.giveBack.data(), giveBack.data(), gState.giveBackLength);
  gState.paletteResetLength = std::min(paletteReset.size(), gState.paletteReset.size());
  std::memcpy(gState.paletteReset.data(), paletteReset.data(), gState.paletteResetLength);
  gState.paletteRedefined = 0;
  gState.terminalGone = 0;
  gState.outputStuck = 0;
  return true;
}

}  // namespace

SignalGuard::SignalGuard(int ttyFd, int outFd, const termios& original, const std::string& giveBack,
                         const std::string& paletteReset)
    : prepared_(Prepare(ttyFd, outFd, original, giveBack, paletteReset)),
      policy_({.giveBack = &GiveBack, .terminalSignals = true}) {}

void SignalGuard::GiveBackTerminal(bool discardInput) {
  GiveBack(discardInput);
}

void SignalGuard::SetPaletteRedefined() {
  gState.paletteRedefined = 1;
}

void SignalGuard::MarkTerminalGone() {
  gState.terminalGone = 1;
}

bool SignalGuard::TerminalGone() const {
  return gState.terminalGone != 0;
}

void SignalGuard::MarkOutputStuck() {
  gState.outputStuck = 1;
}

}  // namespace terminal
