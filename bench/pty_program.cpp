#include "pty_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace bench {
namespace {

timespec Timespec(Nanos n) {
  if (n < 0) n = 0;
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(n / kSecond);
  ts.tv_nsec = static_cast<long>(n % kSecond);
  return ts;
}

}  // namespace

Nanos MonotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<Nanos>(ts.tv_sec) * kSecond + ts.tv_nsec;
}

PtyProgram::PtyProgram(const std::string& binary, const std::filesystem::path& workDir) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Built before the fork: the child only calls what is safe there.
  std::vector<std::string> env = {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = binary;
  std::string dir = workDir.string();
  char* argv[] = {path.data(), nullptr};

  startedAt_ = MonotonicNow();
  pid_ = fork();
  if (pid_ == 0) {
    if (login_tty(slave_) != 0 || chdir(dir.c_str()) != 0) _exit(126);
    execve(path.c_str(), argv, envp.data());
    _exit(127);
  }
  if (pid_ > 0) pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

PtyProgram::~PtyProgram() {
  if (pid_ > 0 && !end_) {
    kill(pid_, SIGKILL);
    Reap(true);
  }
  for (int fd : {master_, slave_, pidfd_}) {
    if (fd >= 0) close(fd);
  }
}

long PtyProgram::VoluntarySwitches() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atol(line.c_str() + 24);
  }
  return -1;
}

Nanos PtyProgram::Type(std::string_view bytes) {
  // The program sleeps in its wait for a key now: each time it goes to
  // sleep again counts one more.
  switchesAtType_ = VoluntarySwitches();
  lastTypedAt_ = MonotonicNow();
  while (!bytes.empty()) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n <= 0) break;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return lastTypedAt_;
}

void PtyProgram::Signal(int signal) const {
  if (pid_ > 0 && !end_) kill(pid_, signal);
}

void PtyProgram::SetDrainRate(double bytesPerSecond) {
  drainRate_ = bytesPerSecond;
  allowance_ = 0;
  allowanceAt_ = MonotonicNow();
}

std::size_t PtyProgram::Allowance() {
  if (drainRate_ <= 0) return ~std::size_t{0};
  Nanos now = MonotonicNow();
  // A link holds no more than a few milliseconds of its rate in flight.
  allowance_ = std::min(allowance_ + drainRate_ * static_cast<double>(now - allowanceAt_) / 1e9,
                        drainRate_ * 0.004);
  allowanceAt_ = now;
  return static_cast<std::size_t>(allowance_);
}

int PtyProgram::Unread(int fd) const {
  int n = 0;
  return ioctl(fd, FIONREAD, &n) == 0 ? n : 0;
}

bool PtyProgram::Drain() {
  bool any = false;
  char buffer[16384];
  for (;;) {
    std::size_t room = std::min(sizeof buffer, Allowance());
    if (room == 0) break;
    ssize_t n = read(master_, buffer, room);
    if (n <= 0) break;
    if (drainRate_ > 0) allowance_ -= static_cast<double>(n);
    if (!any) chunks_.push_back({MonotonicNow(), 0});
    any = true;
    output_.append(buffer, static_cast<std::size_t>(n));
    chunks_.back().end = output_.size();
  }
  return any;
}

void PtyProgram::Reap(bool block) {
  if (end_ || pid_ <= 0) return;
  ProgramEnd end;
  pid_t got = wait4(pid_, &end.status, block ? 0 : WNOHANG, &end.usage);
  if (got != pid_) return;
  end.at = MonotonicNow();
  end_ = end;
}

void PtyProgram::SampleMemory() {
  Nanos now = MonotonicNow();
  // Not before the program's first output: until its exec the child is a
  // copy of the bench, whose resident memory it would report. The peak is
  // a high-water mark, so nothing earlier is missed.
  if (end_ || output_.empty() || now - lastMemorySample_ < 5 * kMs) return;
  lastMemorySample_ = now;
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      peakResidentKib_ = std::max(peakResidentKib_, std::atol(line.c_str() + 6));
      break;
    }
  }
}

bool PtyProgram::Pump(Nanos timeout) {
  // While the link's allowance is spent, only the program's end wakes the
  // wait before it refills.
  bool reading = Allowance() > 0;
  if (!reading) timeout = std::min(timeout, kMs);
  pollfd fds[2] = {{pidfd_, POLLIN, 0}, {reading ? master_ : -1, POLLIN, 0}};
  nfds_t count = 2;
  if (pidfd_ < 0 || end_) fds[0].fd = -1;
  timespec limit = Timespec(timeout);
  ppoll(fds, count, &limit, nullptr);
  bool any = Drain();
  SampleMemory();
  if (fds[0].fd >= 0 && (fds[0].revents & POLLIN)) {
    Drain();  // what it wrote last
    Reap(true);
  } else if (pidfd_ < 0) {
    Reap(false);
  }
  return any;
}

bool PtyProgram::InKeyWait() const {
  std::ifstream in("/proc/" + std::to_string(pid_) + "/syscall");
  long number = -1;
  unsigned long args[4] = {1, 1, 1, 1};
  in >> number >> std::hex >> args[0] >> args[1] >> args[2];
  return in && number == SYS_ppoll && args[2] == 0;
}

std::optional<Nanos> PtyProgram::AwaitOutput(Nanos timeout) {
  std::size_t before = chunks_.size();
  Nanos deadline = MonotonicNow() + timeout;
  while (chunks_.size() == before && !end_) {
    Nanos left = deadline - MonotonicNow();
    if (left <= 0) return std::nullopt;
    Pump(left);
  }
  if (chunks_.size() == before) return std::nullopt;
  return chunks_[before].at;
}

std::optional<Nanos> PtyProgram::AwaitKeyWait(Nanos timeout) {
  Nanos deadline = MonotonicNow() + timeout;
  while (!end_) {
    // A frame that is being sent is no wait yet: look once output has
    // stopped for a moment.
    bool fresh = Pump(kMs);
    if (!fresh && InKeyWait() && !Drain()) {
      Nanos lastOutput = chunks_.empty() ? 0 : chunks_.back().at;
      return std::max(lastOutput, lastTypedAt_);
    }
    if (MonotonicNow() >= deadline) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<Nanos> PtyProgram::AwaitWaitStart(Nanos timeout) {
  Nanos deadline = MonotonicNow() + timeout;
  while (!end_ && MonotonicNow() < deadline) {
    // A wait seen before the program slept again is the one the key ended.
    Nanos seen = MonotonicNow();
    if (InKeyWait() && VoluntarySwitches() > switchesAtType_) return seen;
    Pump(kMs / 10);
  }
  return std::nullopt;
}

bool PtyProgram::AwaitDrained(Nanos timeout) {
  Nanos deadline = MonotonicNow() + timeout;
  int quiet = 0;
  while (!end_ && MonotonicNow() < deadline) {
    bool fresh = Pump(kMs);
    quiet = !fresh && Unread(master_) == 0 && InKeyWait() ? quiet + 1 : 0;
    if (quiet == 3) return true;
  }
  return false;
}

std::optional<ProgramEnd> PtyProgram::AwaitEnd(Nanos timeout) {
  Nanos deadline = MonotonicNow() + timeout;
  while (!end_) {
    Nanos left = deadline - MonotonicNow();
    if (left <= 0) break;
    Pump(std::min(left, 10 * kMs));
  }
  // The rest as it would come in later: its timing no longer counts.
  drainRate_ = 0;
  Drain();
  return end_;
}

std::optional<Nanos> PtyProgram::CpuTime() const {
  clockid_t clock{};
  timespec ts{};
  if (end_ || clock_getcpuclockid(pid_, &clock) != 0 || clock_gettime(clock, &ts) != 0) {
    return std::nullopt;
  }
  return static_cast<Nanos>(ts.tv_sec) * kSecond + ts.tv_nsec;
}

}  // namespace bench
