/*
 * Starts three copies of the program on pseudo-terminals, two left idle and one typed at, and
 * gathers key latencies and CPU time over the same stretch of time. Start brings each copy to a
 * wait for a key before BeginCpuWindows takes the first readings; after that SampleCpu is polled
 * between keys and closes a window for all three at once. The first failure is kept in
 * Measurement, ends the key loops and travels to the caller in the result. The print functions
 * turn that result into table lines, most of them held against fixed targets.
 */
#include "responsiveness.h"

#include <signal.h>
#include <time.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <random>

#include "figure_line.h"
#include "pty_program.h"
#include "stats.h"

namespace bench {
namespace {

constexpr Nanos kWindow = 10 * kSecond;
constexpr Nanos kTimeout = 5 * kSecond;
constexpr std::string_view kEnter = "\r";
constexpr std::string_view kEsc = "\x1b";
constexpr std::string_view kBackspace = "\x7f";

double Ms(Nanos n) {
  return static_cast<double>(n) / 1e6;
}

// tv_nsec must stay below one second, hence the split: 100 ms becomes 0 s and 100'000'000 ns.
void Sleep(Nanos n) {
  timespec ts{static_cast<time_t>(n / kSecond), static_cast<long>(n % kSecond)};
  nanosleep(&ts, nullptr);
}

// One idle copy of the program and its CPU time per window.
struct IdleWatch {
  std::unique_ptr<PtyProgram> program;
  Nanos cpuAt = 0;
  std::vector<double> perWindowMs;
};

class Measurement {
 public:
  Measurement(const std::string& appgen, const std::filesystem::path& dir)
      : appgen_(appgen), dir_(dir) {}

  // Each copy runs in a directory named after it, so their files stay apart. Null means failure,
  // with the reason in failure(); a returned program is waiting for a key, after an Enter if
  // `intoField` is set.
  std::unique_ptr<PtyProgram> Start(const std::string& name, bool intoField) {
    std::filesystem::create_directories(dir_ / name);
    auto program = std::make_unique<PtyProgram>(appgen_, dir_ / name);
    if (!program->Started() || !program->AwaitKeyWait(kTimeout)) return Fail("did not start");
    if (intoField) {
      program->Type(kEnter);
      if (!program->AwaitKeyWait(kTimeout)) return Fail("did not open the form");
    }
    return program;
  }

  // Keeps the bare pointers, so the watches must outlive the last SampleCpu call, and each must
  // already hold a program.
  void BeginCpuWindows(std::vector<IdleWatch*> watches) {
    watches_ = std::move(watches);
    windowStart_ = MonotonicNow();
    for (IdleWatch* w : watches_) {
      // Start-up alone costs CPU time: none read means none can be read.
      std::optional<Nanos> cpu = w->program->CpuTime();
      if (!cpu || *cpu <= 0) Fail("the CPU time of a running program cannot be read");
      w->cpuAt = cpu.value_or(0);
    }
  }

  // Closes the current window once it has lasted 10 s.
  void SampleCpu() {
    Nanos now = MonotonicNow();
    if (now - windowStart_ < kWindow) return;
    for (IdleWatch* w : watches_) {
      std::optional<Nanos> read = w->program->CpuTime();
      if (!read) Fail("a program ended while its CPU time was watched");
      // A failed read counts as no CPU time spent, which keeps the lists equally long; the failure
      // noted above stops the loops.
      Nanos cpu = read.value_or(w->cpuAt);
      // Windows close only when polled, so they run somewhat over; the figure is scaled back to 10
      // s. With 5 ms of CPU time in a 12.5 s window: 5 * 10 / 12.5 = 4 ms.
      double per10s = Ms(cpu - w->cpuAt) * static_cast<double>(kWindow) /
                      static_cast<double>(now - windowStart_);
      w->perWindowMs.push_back(per10s);
      w->cpuAt = cpu;
    }
    windowStart_ = now;
  }

  // A typed character, then Backspace to keep the field short.
  std::optional<double> CharacterLatency(PtyProgram& p, char c) {
    // The search below starts here: the same letter may stand in earlier output and would prove
    // nothing.
    std::size_t before = p.output().size();
    Nanos typed = p.Type(std::string_view(&c, 1));
    std::optional<Nanos> frame = p.AwaitOutput(kTimeout);
    if (!frame || !p.AwaitKeyWait(kTimeout)) return Fail<double>("no frame for a typed character");
    if (p.output().find(c, before) == std::string::npos) {
      return Fail<double>("the frame after a typed character does not show it");
    }
    p.Type(kBackspace);
    if (!p.AwaitOutput(kTimeout) || !p.AwaitKeyWait(kTimeout)) {
      return Fail<double>("no frame for Backspace");
    }
    return Ms(*frame - typed);
  }

  // Esc leaves the form; Enter opens it again for the next one.
  std::optional<double> EscLatency(PtyProgram& p) {
    // The figure includes the time the program holds a lone Esc back to see whether a sequence
    // follows.
    Nanos typed = p.Type(kEsc);
    std::optional<Nanos> frame = p.AwaitOutput(kTimeout);
    if (!frame || !p.AwaitKeyWait(kTimeout)) return Fail<double>("no frame for Esc");
    p.Type(kEnter);
    if (!p.AwaitKeyWait(kTimeout)) return Fail<double>("the form did not open again");
    return Ms(*frame - typed);
  }

  const std::string& failure() const { return failure_; }

 private:
  // Both overloads keep the first reason, since later failures may just follow from it; they
  // differ in the empty value they return.
  std::unique_ptr<PtyProgram> Fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
    return nullptr;
  }
  template <typename T>
  std::optional<T> Fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
    return std::nullopt;
  }

  std::string appgen_;
  std::filesystem::path dir_;
  std::string failure_;
  std::vector<IdleWatch*> watches_;
  Nanos windowStart_ = 0;
};

}  // namespace

Responsiveness MeasureResponsiveness(const std::string& appgen, const std::filesystem::path& dir,
                                     const ResponsivenessOptions& options) {
  Responsiveness r;
  Measurement m(appgen, dir);
  IdleWatch menu;
  IdleWatch field;
  IdleWatch typing;  // the copy the keys go to, for comparison
  menu.program = m.Start("idle-menu", false);
  field.program = m.Start("idle-field", true);
  typing.program = m.Start("latency", true);
  if (!menu.program || !field.program || !typing.program) {
    r.failure = m.failure();
    return r;
  }
  PtyProgram& keys = *typing.program;
  m.BeginCpuWindows({&menu, &field, &typing});
  // Keys come at random moments of the frame, as a person types them.
  std::mt19937 random(7);
  // 0 to 14.999 ms in steps of one microsecond; the fixed seed gives the same series of pauses on
  // each run.
  auto pause = [&random] { Sleep(static_cast<Nanos>(random() % 15'000) * 1000); };
  for (int i = 0; i < options.characterKeys && m.failure().empty(); ++i) {
    pause();
    // Runs from a to z and starts over: i = 25 types z, i = 26 types a again.
    if (auto ms = m.CharacterLatency(keys, static_cast<char>('a' + i % 26))) {
      r.characterMs.push_back(*ms);
    }
    m.SampleCpu();
  }
  for (int i = 0; i < options.escKeys && m.failure().empty(); ++i) {
    pause();
    if (auto ms = m.EscLatency(keys)) r.escMs.push_back(*ms);
    m.SampleCpu();
  }
  // At least one whole window, however few keys were asked for.
  while (menu.perWindowMs.empty() && m.failure().empty()) {
    Sleep(100 * kMs);
    m.SampleCpu();
  }
  r.failure = m.failure();
  r.idleMenuMs = menu.perWindowMs;
  r.idleFieldMs = field.perWindowMs;
  r.typingMs = typing.perWindowMs;
  for (IdleWatch* w : {&menu, &field, &typing}) {
    // The figures are already copied out, so what the shutdown costs appears in no window.
    w->program->Signal(SIGTERM);
    w->program->AwaitEnd(kTimeout);
  }
  return r;
}

void PrintIdleSection(const Responsiveness& r) {
  std::printf(
      "\n3. Idle cost: CPU time of a waiting program per 10 s, over %zu x 10 s while the\n"
      "   latencies below were measured (median; highest in brackets)\n",
      r.idleMenuMs.size());
  // After a failure the windows may be incomplete, so none are shown; PrintLatencySection by
  // contrast still prints the latencies it has.
  if (r.idleMenuMs.empty() || !r.failure.empty()) {
    std::printf("  !! not measured: %s\n", r.failure.c_str());
    return;
  }
  auto line = [](const char* label, const std::vector<double>& v) {
    double median = Median(v);
    PrintFigure(label, Format("%.3f ms", median) + Format(" (%.3f)", Largest(v)), "< 10 ms",
                median < 10.0);
  };
  line("sitting in the menu", r.idleMenuMs);
  line("sitting in a field", r.idleFieldMs);
  PrintFigure("beside them, the copy being typed at",
              Format("%.3f ms", Median(r.typingMs)) + Format(" (%.3f)", Largest(r.typingMs)));
}

void PrintLatencySection(const Responsiveness& r) {
  std::printf(
      "\n4. Key latency: from the key written into the pseudo-terminal to the first frame\n"
      "   that shows its effect: median, 99th percentile (highest in brackets)\n");
  if (!r.failure.empty()) std::printf("  !! %s\n", r.failure.c_str());
  auto line = [](const std::string& label, const std::vector<double>& v, double target) {
    if (v.empty()) return;
    double p99 = Percentile(v, 0.99);
    // The target is held against the 99th percentile, so a good median cannot hide a slow tail.
    PrintFigure(
        label + " (" + std::to_string(v.size()) + " keys)",
        Format("%.3f", Median(v)) + Format(" / %.3f ms", p99) + Format(" (%.2f)", Largest(v)),
        Format("< %.0f ms", target), p99 < target);
  };
  line("typed character in a field", r.characterMs, 2.0);
  line("Esc in a field, 25 ms lone-Esc wait", r.escMs, 35.0);
}

}  // namespace bench
