#include "pty_program.h"

#include <sys/syscall.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>

namespace bench {

Nanos MonotonicNow() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<Nanos>(ts.tv_sec) * kSecond + ts.tv_nsec;
}

PtyProgram::PtyProgram(const std::string& binary, const std::filesystem::path& workDir)
    : startedAt_(MonotonicNow()), child_({.argv = {binary}, .workDir = workDir}) {
  // One chunk per pump that brought output: when its first piece was read,
  // and how far the output then reached. Output is read only in Pump, which
  // opens the chunk.
  child_.OnOutput([this](std::string_view bytes) {
    if (drainRate_ > 0) allowance_ -= static_cast<double>(bytes.size());
    if (chunks_.back().end == 0) chunks_.back().at = MonotonicNow();
    chunks_.back().end = child_.output().size();
  });
  child_.LimitReads([this] { return Allowance(); });
}

long PtyProgram::VoluntarySwitches() const {
  std::ifstream status("/proc/" + std::to_string(pid()) + "/status");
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
    std::size_t n = child_.Type(bytes);
    if (n == 0) break;
    bytes.remove_prefix(n);
  }
  return lastTypedAt_;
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
  return allowance_ > 0 ? static_cast<std::size_t>(allowance_) : 0;
}

void PtyProgram::NoteEnd() {
  if (end_ || !child_.Ended()) return;
  ProgramEnd end;
  end.status = *child_.Ended();
  end.at = MonotonicNow();
  if (child_.usage()) end.usage = *child_.usage();
  end_ = end;
}

void PtyProgram::SampleMemory() {
  Nanos now = MonotonicNow();
  // Not before the program's first output: until its exec the child is a
  // copy of the bench, whose resident memory it would report. The peak is
  // a high-water mark, so nothing earlier is missed.
  if (end_ || output().empty() || now - lastMemorySample_ < 5 * kMs) return;
  lastMemorySample_ = now;
  std::ifstream status("/proc/" + std::to_string(pid()) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      peakResidentKib_ = std::max(peakResidentKib_, std::atol(line.c_str() + 6));
      break;
    }
  }
}

bool PtyProgram::Pump(Nanos timeout) {
  const std::size_t before = chunks_.size();
  // While the link's allowance is spent, only the program's end wakes the
  // wait before it refills.
  if (Allowance() == 0) timeout = std::min(timeout, kMs);
  chunks_.push_back({0, 0});  // a chunk to fill, dropped if nothing comes
  child_.Pump(std::chrono::nanoseconds(timeout));
  if (chunks_.back().end == 0) chunks_.pop_back();
  AnswerAttributes();
  SampleMemory();
  NoteEnd();
  return chunks_.size() > before;
}

void PtyProgram::AnswerAttributes() {
  // As every terminal does; its colours it does not give away.
  constexpr std::string_view kQuestion = "\x1b[c", kAnswer = "\x1b[?62;22c";
  const std::string& out = child_.output();
  for (std::size_t at = out.find(kQuestion, askedUpTo_); at != std::string::npos;
       at = out.find(kQuestion, askedUpTo_)) {
    askedUpTo_ = at + kQuestion.size();
    for (std::string_view left = kAnswer; !left.empty();) {
      std::size_t n = child_.Type(left);
      if (n == 0) break;
      left.remove_prefix(n);
    }
  }
  // A question cut off at the end is looked for again.
  if (out.size() >= kQuestion.size()) {
    askedUpTo_ = std::max(askedUpTo_, out.size() - kQuestion.size() + 1);
  }
}

bool PtyProgram::InKeyWait() const {
  std::ifstream in("/proc/" + std::to_string(pid()) + "/syscall");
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
    if (!fresh && InKeyWait() && !Pump(0)) {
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
    quiet = !fresh && child_.UnreadOutput() == 0 && InKeyWait() ? quiet + 1 : 0;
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
  Pump(0);
  return end_;
}

std::optional<Nanos> PtyProgram::CpuTime() const {
  clockid_t clock{};
  timespec ts{};
  if (end_ || clock_getcpuclockid(pid(), &clock) != 0 || clock_gettime(clock, &ts) != 0) {
    return std::nullopt;
  }
  return static_cast<Nanos>(ts.tv_sec) * kSecond + ts.tv_nsec;
}

}  // namespace bench
