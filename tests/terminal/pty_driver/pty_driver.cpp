// A small program on the terminal console, run by the pseudo-terminal
// tests: it takes the terminal over, tells the test what it sees through a
// report pipe, and ends the way the test asks.
//
//   pty_driver REPORT_FD SCENARIO
//
// Scenarios: exit, error, wait, crash-segv, crash-abort, typeahead, busy,
// idle, burst.

#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "screen/console.h"
#include "terminal/create_console.h"

namespace {

int gReportFd = -1;
constexpr int kBurstFrames = 120;

void Report(const std::string& line) {
  std::string l = line + "\n";
  ssize_t ignored = write(gReportFd, l.data(), l.size());
  (void)ignored;
}

long MicrosOf(const timeval& t) {
  return t.tv_sec * 1'000'000L + t.tv_usec;
}

long MonotonicMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1'000'000L + ts.tv_nsec / 1000;
}

// Writes `text` into the video memory at row `row`, in white on blue.
void Show(screen::Console& console, int row, const char* text) {
  std::uint8_t* video = console.VideoMemory(screen::kColourSegment);
  for (int i = 0; text[i] != '\0'; ++i) {
    video[screen::CellOffset(i + 1, row)] = static_cast<std::uint8_t>(text[i]);
    video[screen::CellOffset(i + 1, row) + 1] = 0x1F;
  }
}

// Reports every key read until `last` has been read.
void ReadKeysUntil(screen::Console& console, int last) {
  for (;;) {
    int key = console.NextKey();
    Report("KEY " + std::to_string(key));
    if (key == last) return;
  }
}

void OnEnd() {
  screen::Console& console = screen::BoundConsole();
  // What the program does here: draw, wait, write files.
  Show(console, 2, "saving");
  console.Wait(20'000);
  Report("HOOK");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  gReportFd = std::atoi(argv[1]);
  std::string scenario = argv[2];

  std::string whyNot;
  std::unique_ptr<screen::Console> console = terminal::CreateConsole(&whyNot);
  if (!console) {
    Report("NO CONSOLE " + whyNot);
    return 1;
  }
  screen::ConsoleBinding binding(*console);
  console->DisableBreakKey();
  console->SetEndHook(OnEnd);
  Report("EQUIPMENT " + std::to_string(console->EquipmentByte()));
  console->SetTextMode(3);
  Show(*console, 1, "running");
  console->PlaceCursor(10, 1);
  // The first key wait scans the screen out; report once it is up.
  console->Wait(1000);
  Report("READY");

  if (scenario == "exit" || scenario == "error") {
    ReadKeysUntil(*console, 'q');
    console->SetTextMode(3);
    Show(*console, 1, "goodbye");
    console->PlaceCursor(1, 4);
    if (scenario == "error") console->RunTimeError(203);
    console->ExitProgram(0);
  }
  if (scenario == "wait") {
    ReadKeysUntil(*console, -1);
  }
  if (scenario == "crash-segv" || scenario == "crash-abort") {
    ReadKeysUntil(*console, 'c');
    if (scenario == "crash-abort") std::abort();
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
    return 3;
  }
  if (scenario == "typeahead") {
    // Busy (not reading keys) while the test types, then the end.
    timespec pause{0, 400'000'000};
    nanosleep(&pause, nullptr);
    console->ExitProgram(0);
  }
  if (scenario == "busy") {
    // Never reads a key again; only a signal ends it.
    for (;;) pause();
  }
  if (scenario == "burst") {
    // After "g", a new screen every 15 ms for 120 frames, as fast as a
    // transition; then "q" ends the run on the last one.
    ReadKeysUntil(*console, 'g');
    long start = MonotonicMicros();
    for (int frame = 1; frame <= kBurstFrames; ++frame) {
      for (int row = 3; row <= 24; ++row) {
        char text[81];
        std::snprintf(text, sizeof text, "frame %03d row %02d %s", frame, row,
                      "the quick brown fox jumps over the lazy dog, 0123456789");
        Show(*console, row, text);
      }
      console->Wait(15'000);
    }
    Report("DRAWN " + std::to_string((MonotonicMicros() - start) / 1000));
    ReadKeysUntil(*console, 'q');
    console->ExitProgram(0);
  }
  if (scenario == "idle") {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    long start = MonotonicMicros();
    while (!console->KeyAvailable()) {
    }
    long wall = MonotonicMicros() - start;
    getrusage(RUSAGE_SELF, &after);
    long cpu = MicrosOf(after.ru_utime) - MicrosOf(before.ru_utime) + MicrosOf(after.ru_stime) -
               MicrosOf(before.ru_stime);
    Report("IDLE " + std::to_string(cpu) + " " + std::to_string(wall));
    console->ExitProgram(0);
  }
  return 4;
}
