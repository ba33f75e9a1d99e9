#pragma once

// The console in a real terminal: the emulated screen scanned out to the
// terminal like a monitor would (at each retrace in which something
// changed, and at once before the program blocks), the keyboard read raw
// and decoded into PC keys, time from the monotonic clock, waits asleep in
// poll(). Every end puts the terminal back as it was found, without
// clearing what the program last showed.

#include <termios.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/console.h"
#include "terminal/key_decoder.h"
#include "terminal/presenter.h"
#include "terminal/signal_guard.h"

namespace terminal {

struct TerminalSetup {
  int inFd = 0;
  int outFd = 1;
  termios original{};  // the mode to restore, as found
  TerminalCaps caps{};
  bool cursorShapes = true;  // the terminal takes DECSCUSR
};

// Only one may exist at a time (it owns the process's signal handlers).
class TerminalConsole : public screen::Console {
 public:
  explicit TerminalConsole(const TerminalSetup& setup);
  // Puts the terminal back; the program itself ends through Terminate.
  ~TerminalConsole() override;

 protected:
  screen::Nanos ClockNow() const override;
  void SleepUntil(screen::Nanos deadline, bool wakeOnKey) override;
  void PumpInput() override;
  void Tick() override;
  [[noreturn]] void Terminate(int code, std::string_view report) override;
  [[noreturn]] void TerminateBySignal(int signal) override;

 private:
  // Raw mode, cursor hidden, everything to be drawn anew (at the start and
  // after a stop); `paintNow` draws it at once.
  void TakeTerminal(bool paintNow);
  // After a resize: the whole screen, or the notice in a terminal too small.
  void Redraw(bool paintNow);
  ScreenImage CurrentImage() const;
  // Something differs from what the terminal was last sent.
  bool Unshown() const;
  // Sends the frame if anything changed.
  void ScanOut();
  void HandleNoted();
  // Sleeps until input, a noted signal or `deadline`, whichever is first.
  void Await(screen::Nanos deadline);
  // Reads what the terminal has sent (without blocking) into the keys.
  void ReadInput();
  void DecodeTimeouts();
  void Write(std::string_view bytes);
  void GiveBack();

  TerminalSetup setup_;
  Presenter presenter_;
  KeyDecoder decoder_;
  SignalGuard guard_;
  std::int64_t clockOrigin_ = 0;        // CLOCK_MONOTONIC at start, in ns
  std::int64_t lastCheckedFrame_ = -1;  // frame clock index of the last Tick check
  std::int64_t lastWrittenFrame_ = -1;  // and of the last frame sent
  ScreenImage shown_{};
  bool shownValid_ = false;
  bool tooSmall_ = false;
  bool terminating_ = false;
  std::string keys_;  // decoded, not yet in the type-ahead buffer
  // Console operations so far, and the one at which KeyAvailable last found
  // nothing: a loop of bare key polls sleeps until the next frame.
  std::uint64_t operations_ = 0;
  std::uint64_t emptyPollAt_ = ~std::uint64_t{0};
};

}  // namespace terminal
