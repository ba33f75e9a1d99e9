#pragma once

// The real program on a pseudo-terminal of its own (80x25, xterm-256color,
// UTF-8, answering the device attributes question and no colour query),
// watched from the master side: what it writes and when, when it
// sits waiting for a key, and what it costs in CPU time and memory.

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/pty_child.h"

namespace bench {

// CLOCK_MONOTONIC, in nanoseconds.
using Nanos = std::int64_t;
inline constexpr Nanos kMs = 1'000'000;
inline constexpr Nanos kSecond = 1'000'000'000;
Nanos MonotonicNow();

// Bytes up to `end` of the output had arrived at `at`.
struct OutputChunk {
  Nanos at = 0;
  std::size_t end = 0;
};

struct ProgramEnd {
  int status = 0;  // as wait() gives it
  Nanos at = 0;    // when the end was seen
  rusage usage{};
};

class PtyProgram {
 public:
  // Runs `binary` with `workDir` as its current directory.
  PtyProgram(const std::string& binary, const std::filesystem::path& workDir);
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  bool Started() const { return child_.Started(); }
  pid_t pid() const { return child_.pid(); }
  // Just before the fork.
  Nanos startedAt() const { return startedAt_; }

  // Writes what a terminal sends for a key; returns when.
  Nanos Type(std::string_view bytes);

  // When the next output arrived; nothing if none came within `timeout`.
  std::optional<Nanos> AwaitOutput(Nanos timeout);
  // Waits until the program sits waiting for a key with everything shown,
  // and returns when that wait began: at its last output, or at the last
  // key typed if it has written nothing since.
  std::optional<Nanos> AwaitKeyWait(Nanos timeout);
  std::optional<ProgramEnd> AwaitEnd(Nanos timeout);
  void Signal(int signal) const { child_.Signal(signal); }

  // User and system time so far; nothing once the program has ended.
  std::optional<Nanos> CpuTime() const;
  // The program's resident-set high-water mark so far (VmHWM), in KiB, as
  // last sampled: every few milliseconds while its output is watched.
  long peakResidentKib() const { return peakResidentKib_; }

  // Reads the program's output no faster than `bytesPerSecond` from now
  // on, as a slow link delivers it (0: as fast as it comes).
  void SetDrainRate(double bytesPerSecond);
  // Waits until the program sits waiting for a key after it has read every
  // key typed, and returns when it was first seen waiting; its output may
  // still be on the way.
  std::optional<Nanos> AwaitWaitStart(Nanos timeout);
  // Waits until all the program has written is read, while it waits for a
  // key.
  bool AwaitDrained(Nanos timeout);

  const std::string& output() const { return child_.output(); }
  const std::vector<OutputChunk>& chunks() const { return chunks_; }

 private:
  // Sleeps until output, the program's end or `timeout`; true when output came.
  bool Pump(Nanos timeout);
  // Answers the primary device attributes question where the program asked
  // it since the last look.
  void AnswerAttributes();
  void NoteEnd();
  // Blocked in ppoll() with no time limit: only the wait for a key does that.
  bool InKeyWait() const;
  void SampleMemory();
  // Bytes the reader may take now, at `drainRate_` bytes per second.
  std::size_t Allowance();
  long VoluntarySwitches() const;

  Nanos startedAt_ = 0;
  support::PtyChild child_;
  Nanos lastTypedAt_ = 0;
  long switchesAtType_ = 0;
  Nanos lastMemorySample_ = 0;
  long peakResidentKib_ = 0;
  double drainRate_ = 0;
  double allowance_ = 0;
  Nanos allowanceAt_ = 0;
  std::vector<OutputChunk> chunks_;
  std::size_t askedUpTo_ = 0;  // the output looked through for questions
  std::optional<ProgramEnd> end_;
};

}  // namespace bench
