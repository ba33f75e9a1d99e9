#include "host/signal_policy.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cerrno>

#include "host/unfinished_file.h"

namespace host {
namespace {

constexpr int kEndRequests[] = {SIGHUP, SIGTERM, SIGINT};
// Besides the crashes, every other signal whose default is to end the
// process: the run uses none of them, and none may leave a terminal raw or
// a temporary file behind.
constexpr int kFatalSignals[] = {SIGQUIT, SIGSEGV,   SIGABRT, SIGBUS,  SIGFPE,   SIGILL,
                                 SIGTRAP, SIGSYS,    SIGXCPU, SIGALRM, SIGUSR1,  SIGUSR2,
                                 SIGPROF, SIGVTALRM, SIGPOLL, SIGPWR,  SIGSTKFLT};
// The real-time signals (SIGRTMIN..SIGRTMAX, known only at run time) end
// the process by default too, and are handled as the ones above.
constexpr int kHeldSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT, SIGTSTP, SIGWINCH, SIGCONT};

// Everything the handlers read, prepared before they are installed.
struct HandlerState {
  bool installed = false;
  void (*giveBack)(bool) = nullptr;
  int wakePipe[2] = {-1, -1};
  volatile sig_atomic_t endSignal = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  // Set with every byte put into the wake pipe, so that the console core's
  // frequent event checks read the pipe only when there is something.
  volatile sig_atomic_t woken = 0;
};

HandlerState gState;

// Room to run the crash handler after a stack overflow.
alignas(16) char gAltStack[64 * 1024];

struct Previous {
  int signal;
  struct sigaction action;
};
// Room for every signal there is: 64 on Linux.
std::array<Previous, 64> gPrevious{};
std::size_t gPreviousCount = 0;

void Wake() {
  gState.woken = 1;
  if (gState.wakePipe[1] < 0) return;
  char b = 1;
  ssize_t ignored = write(gState.wakePipe[1], &b, 1);  // a full pipe is awake already
  (void)ignored;
}

void OnEndRequest(int signal) {
  int savedErrno = errno;
  if (gState.endSignal == 0) gState.endSignal = signal;
  Wake();
  errno = savedErrno;
}

void OnResize(int) {
  int savedErrno = errno;
  gState.resized = 1;
  Wake();
  errno = savedErrno;
}

void OnContinue(int) {
  int savedErrno = errno;
  gState.continued = 1;
  Wake();
  errno = savedErrno;
}

void InstallStopHandler();

void OnStop(int) {
  int savedErrno = errno;
  if (gState.giveBack != nullptr) gState.giveBack(false);
  signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  // Continued: the backend takes back what it gave.
  InstallStopHandler();
  gState.continued = 1;
  Wake();
  errno = savedErrno;
}

void OnFatal(int signal) {
  // SA_RESETHAND has put the default action back; SA_NODEFER lets the
  // raise below take effect at once.
  if (gState.giveBack != nullptr) gState.giveBack(true);
  RemoveUnfinishedFile();
  raise(signal);
}

void Install(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  struct sigaction previous {};
  sigaction(signal, &action, &previous);
  bool known = false;
  for (std::size_t i = 0; i < gPreviousCount; ++i) known = known || gPrevious[i].signal == signal;
  if (!known && gPreviousCount < gPrevious.size()) gPrevious[gPreviousCount++] = {signal, previous};
}

void InstallStopHandler() {
  Install(SIGTSTP, OnStop, SA_RESTART);
}

}  // namespace

SignalPolicy::SignalPolicy(const SignalPolicyOptions& options) {
  assert(!gState.installed && "one signal policy at a time");
  gState.giveBack = options.giveBack;
  gState.endSignal = 0;
  gState.resized = 0;
  gState.continued = 0;
  gState.woken = 0;
  if (pipe2(gState.wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    gState.wakePipe[0] = gState.wakePipe[1] = -1;
  }
  gState.installed = true;

  stack_t stack{};
  stack.ss_sp = gAltStack;
  stack.ss_size = sizeof gAltStack;
  sigaltstack(&stack, nullptr);

  gPreviousCount = 0;
  for (int s : kEndRequests) Install(s, OnEndRequest, SA_RESTART);
  constexpr int kFatalFlags = SA_RESETHAND | SA_NODEFER | SA_ONSTACK;
  for (int s : kFatalSignals) Install(s, OnFatal, kFatalFlags);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) Install(s, OnFatal, kFatalFlags);
  if (options.terminalSignals) {
    Install(SIGWINCH, OnResize, SA_RESTART);
    Install(SIGCONT, OnContinue, SA_RESTART);
    InstallStopHandler();
  }
  Install(SIGPIPE, SIG_IGN, 0);
  Install(SIGXFSZ, SIG_IGN, 0);
}

SignalPolicy::~SignalPolicy() {
  for (std::size_t i = 0; i < gPreviousCount; ++i) {
    sigaction(gPrevious[i].signal, &gPrevious[i].action, nullptr);
  }
  gPreviousCount = 0;
  for (int& fd : gState.wakePipe) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  gState.giveBack = nullptr;
  gState.installed = false;
}

int SignalPolicy::WakeFd() const {
  return gState.wakePipe[0];
}

NotedSignals SignalPolicy::TakeNoted() {
  if (gState.woken) {
    // Cleared before draining: a signal in between wakes the next check.
    gState.woken = 0;
    char buffer[64];
    while (gState.wakePipe[0] >= 0 && read(gState.wakePipe[0], buffer, sizeof buffer) > 0) {
    }
  }
  NotedSignals noted;
  noted.endSignal = gState.endSignal;
  noted.resized = gState.resized != 0;
  noted.continued = gState.continued != 0;
  gState.resized = 0;
  gState.continued = 0;
  return noted;
}

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigemptyset(&held);
  for (int s : kHeldSignals) sigaddset(&held, s);
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() {
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace host
