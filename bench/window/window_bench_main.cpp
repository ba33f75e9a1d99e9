// The benchmarks of the PC window: the renderer's time per frame, the
// window's first frame after start, and its idle CPU and wake-ups per 10 s
// in the menu and in a field (cursor blinking). The window runs under a private Xvfb
// when there is one (SDL then sleeps in the X connection as on a desktop),
// else under SDL's dummy driver, which polls every millisecond by itself.
// Measures only: nothing here fails.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/form_file_io.h"
#include "app/form_files.h"
#include "app/program.h"
#include "host/system_file_io.h"
#include "screen/snapshot.h"
#include "support/private_x_server.h"
#include "vga/render_snapshot.h"
#include "window/sdl_library.h"
#include "window/window_console.h"

namespace {

using Clock = std::chrono::steady_clock;

// A full screen of every glyph and attribute, the cursor on.
screen::Snapshot BusyScreen() {
  screen::Snapshot s;
  std::mt19937 random(7);
  for (int i = 0; i < screen::kVideoBytes; ++i) s.video[i] = static_cast<std::uint8_t>(random());
  s.dac = screen::StandardVgaPalette();
  s.cursor = {40, 12, 0x0D0E};
  return s;
}

void BM_RenderFrame(benchmark::State& state) {
  screen::Snapshot s = BusyScreen();
  vga::VgaImage image;
  for (auto _ : state) {
    vga::RenderSnapshot(s, {true, true}, image);
    benchmark::DoNotOptimize(image.rgba.data());
  }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMicrosecond);

std::int64_t MonotonicNanos() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Where a run goes: it stays in the menu, types into the rip form's first
// field, or leaves at once to the credit.
enum class Route { Menu, Field, Credit };

// The window backend that reports its first picture through a pipe and
// follows its route once the program waits for keys; on the way to the
// credit it reports the moment of every picture at the end.
class BenchWindowBackend : public window::WindowBackend {
 public:
  BenchWindowBackend(int reportFd, std::int64_t start, Route route, bool monitorAspect)
      : WindowBackend(window::WindowOptions{.monitorAspect = monitorAspect}),
        reportFd_(reportFd),
        start_(start),
        intoAField_(route == Route::Field),
        toTheCredit_(route == Route::Credit) {}

  [[noreturn]] void End(int code, std::string_view report) override {
    const auto bytes = static_cast<ssize_t>(shownAt_.size() * sizeof shownAt_[0]);
    if (toTheCredit_ && write(reportFd_, shownAt_.data(), bytes) != bytes) _exit(3);
    close(reportFd_);
    WindowBackend::End(code, report);
  }

 protected:
  bool Show(const screen::Snapshot& snapshot) override {
    bool shown = WindowBackend::Show(snapshot);
    if (toTheCredit_) shownAt_.push_back(MonotonicNanos());
    if (!reported_) {
      reported_ = true;
      std::int64_t took = MonotonicNanos() - start_;
      if (write(reportFd_, &took, sizeof took) != sizeof took) _exit(3);
    }
    return shown;
  }
  bool Read(screen::KeyQueue& keys) override {
    bool more = WindowBackend::Read(keys);
    keysTaken_ = keys.empty();
    return more;
  }
  void Await(screen::Nanos deadline, bool wakeOnInput) override {
    if (wakeOnInput && intoAField_ && keysTaken_) {
      intoAField_ = false;
      for (SDL_Keycode k : {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}) Push(KeyDown(k));
      SDL_Event text{};
      text.type = SDL_TEXTINPUT;
      std::snprintf(text.text.text, sizeof text.text.text, "zork");
      Push(text);
    }
    if (wakeOnInput && toTheCredit_ && keysTaken_ && keysSent_ < 2 &&
        deadline == std::numeric_limits<screen::Nanos>::max()) {
      // Esc leaves to the saving screen, a typed space ends that.
      if (keysSent_++ == 0) {
        Push(KeyDown(SDLK_ESCAPE));
      } else {
        SDL_Event space{};
        space.type = SDL_TEXTINPUT;
        space.text.text[0] = ' ';
        Push(space);
      }
    }
    WindowBackend::Await(deadline, wakeOnInput);
  }

 private:
  static SDL_Event KeyDown(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
  }
  static void Push(SDL_Event e) { SDL_PushEvent(&e); }

  int reportFd_;
  std::int64_t start_;
  bool intoAField_;
  bool toTheCredit_;
  int keysSent_ = 0;
  std::vector<std::int64_t> shownAt_;
  bool reported_ = false;
  bool keysTaken_ = false;  // every key so far is in the program's hands
};

struct WindowRun {
  pid_t pid = -1;
  int reportFd = -1;
  std::filesystem::path dir;
};

// Starts the program in a window in a child process, in a scratch folder.
WindowRun StartWindowRun(Route route, bool monitorAspect = false) {
  WindowRun run;
  char pattern[] = "/tmp/vorlaine-window-bench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return run;
  run.dir = pattern;
  int fds[2];
  if (pipe(fds) != 0) return run;
  std::int64_t start = MonotonicNanos();
  run.pid = fork();
  if (run.pid == 0) {
    close(fds[0]);
    if (!window::LoadSdl(nullptr)) _exit(89);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) _exit(90);
    auto* backend = new BenchWindowBackend(fds[1], start, route, monitorAspect);
    if (!backend->Open(nullptr)) _exit(91);
    auto* console = new screen::Console(std::unique_ptr<screen::ConsoleBackend>(backend));
    static screen::ConsoleBinding binding(*console);
    static host::SystemFileIo systemFiles;
    static const app::FormFileIo formFileIo{systemFiles, run.dir.string()};
    console->SetEndHook([] { app::SaveMarkedFormsUnattended(formFileIo); });
    app::RunProgram(formFileIo);
  }
  close(fds[1]);
  run.reportFd = fds[0];
  return run;
}

void StopWindowRun(WindowRun& run) {
  if (run.pid > 0) {
    kill(run.pid, SIGKILL);
    waitpid(run.pid, nullptr, 0);
  }
  if (run.reportFd >= 0) close(run.reportFd);
  if (!run.dir.empty()) std::filesystem::remove_all(run.dir);
}

// The sum over every thread of a process of what `count` reads from the
// thread's folder in /proc.
template <typename Count>
std::int64_t SumOverThreads(pid_t pid, Count count) {
  std::int64_t total = 0;
  std::error_code ec;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    total += count(task.path());
  }
  return total;
}

// CPU time of every thread of a process so far, in nanoseconds.
std::int64_t CpuNanos(pid_t pid) {
  return SumOverThreads(pid, [](const std::filesystem::path& task) {
    std::ifstream in(task / "schedstat");
    std::int64_t onCpu = 0;
    return in >> onCpu ? onCpu : 0;
  });
}

// Times the threads of a process went to sleep so far (voluntary context
// switches): each is one wake-up later.
std::int64_t Sleeps(pid_t pid) {
  return SumOverThreads(pid, [](const std::filesystem::path& task) {
    std::ifstream in(task / "status");
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stoll(line.substr(24));
    }
    return 0LL;
  });
}

struct IdleFigures {
  std::optional<double> idleMsPer10s;
  std::optional<double> wakeUpsPer10s;
};

IdleFigures MeasureIdle(Route route, bool monitorAspect = false) {
  IdleFigures f;
  WindowRun run = StartWindowRun(route, monitorAspect);
  std::int64_t took = 0;
  if (run.pid > 0 && read(run.reportFd, &took, sizeof took) == sizeof took) {
    // The title rise and the form's drop are over after 2 s.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::int64_t before = CpuNanos(run.pid);
    std::int64_t sleepsBefore = Sleeps(run.pid);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    f.idleMsPer10s = (CpuNanos(run.pid) - before) / 1e6;
    f.wakeUpsPer10s = static_cast<double>(Sleeps(run.pid) - sleepsBefore);
  }
  StopWindowRun(run);
  return f;
}

// The first frame after start of `runs` runs to the menu, in milliseconds,
// sorted; the runs that did not open a window are left out.
std::vector<double> FirstFrames(int runs, bool monitorAspect = false) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    WindowRun run = StartWindowRun(Route::Menu, monitorAspect);
    std::int64_t took = 0;
    if (run.pid > 0 && read(run.reportFd, &took, sizeof took) == sizeof took) {
      times.push_back(took / 1e6);
    }
    StopWindowRun(run);
  }
  std::sort(times.begin(), times.end());
  return times;
}

// The gaps between the last six pictures of a run to the credit (the
// saving screen, the four phases of the credit and its final picture),
// in milliseconds; empty when the run did not get there.
std::vector<double> CreditPhaseGaps() {
  std::vector<double> gaps;
  WindowRun run = StartWindowRun(Route::Credit);
  std::int64_t took = 0;
  std::vector<std::int64_t> shownAt;
  if (run.pid > 0 && read(run.reportFd, &took, sizeof took) == sizeof took) {
    std::int64_t at = 0;
    // A run that does not get there in 20 s is not waited for.
    pollfd ready{run.reportFd, POLLIN, 0};
    while (poll(&ready, 1, 20'000) == 1 && read(run.reportFd, &at, sizeof at) == sizeof at) {
      shownAt.push_back(at);
    }
  }
  StopWindowRun(run);
  const std::size_t phases = 6;  // the four phases, the picture before and the end
  for (std::size_t i = shownAt.size() >= phases ? shownAt.size() - phases + 1 : shownAt.size();
       i < shownAt.size(); ++i) {
    gaps.push_back((shownAt[i] - shownAt[i - 1]) / 1e6);
  }
  return gaps;
}

constexpr int kFirstFrameRuns = 9;

std::string Figure(const std::optional<double>& v, const char* format) {
  if (!v) return "not measured (the window did not open)";
  char text[64];
  std::snprintf(text, sizeof text, format, *v);
  return text;
}

// The median of sorted times, how many, and their range.
std::string Spread(const std::vector<double>& sorted) {
  if (sorted.empty()) return Figure(std::nullopt, "");
  char text[96];
  std::snprintf(text, sizeof text, "%.1f ms median of %zu starts (%.1f to %.1f ms)",
                sorted[sorted.size() / 2], sorted.size(), sorted.front(), sorted.back());
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // No reset when the last client leaves, as a desktop's server does not:
  // each start then meets a server that is up, not one that is compiling
  // its keymap anew.
  support::PrivateXServer desktop("1920x1080x24", {"-noreset"});
  std::string driver;
  if (!desktop.display().empty()) {
    setenv("DISPLAY", desktop.display().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    driver = "x11 on Xvfb " + desktop.display();
  } else {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    driver = "dummy (no Xvfb; SDL polls every 1 ms there)";
  }
  // A first start loads the libraries from disk; a user's desktop has
  // them in memory already, as the runs measured then do.
  FirstFrames(1);
  const std::vector<double> firstFrames = FirstFrames(kFirstFrameRuns);
  const std::vector<double> monitorFirstFrames = FirstFrames(kFirstFrameRuns, true);
  IdleFigures menu = MeasureIdle(Route::Menu);
  IdleFigures field = MeasureIdle(Route::Field);
  IdleFigures monitorField = MeasureIdle(Route::Field, true);
  const std::vector<double> credit = CreditPhaseGaps();
  std::printf("\nThe PC window, video driver %s:\n", driver.c_str());
  std::printf("  first frame after start:        %s\n", Spread(firstFrames).c_str());
  std::printf("  first frame after start, at 4:3: %s\n", Spread(monitorFirstFrames).c_str());
  std::printf("  idle CPU per 10 s, in the menu: %s\n",
              Figure(menu.idleMsPer10s, "%.1f ms").c_str());
  std::printf("  idle CPU per 10 s, in a field:  %s (the cursor blinks: 8.8 frames a second)\n",
              Figure(field.idleMsPer10s, "%.1f ms").c_str());
  std::printf("  idle CPU per 10 s, in a field, at 4:3 (--window=4:3): %s\n",
              Figure(monitorField.idleMsPer10s, "%.1f ms").c_str());
  std::printf("  wake-ups per 10 s, in the menu: %s\n", Figure(menu.wakeUpsPer10s, "%.0f").c_str());
  std::printf("  wake-ups per 10 s, in a field:  %s (the cursor blinks: 88 edges)\n",
              Figure(field.wakeUpsPer10s, "%.0f").c_str());
  std::string gaps;
  for (double g : credit) gaps += Figure(g, "%.1f ms ");
  std::printf("  the credit's phases apart:      %s\n",
              gaps.empty() ? "not measured (the run did not reach the credit)" : gaps.c_str());
  return 0;
}
