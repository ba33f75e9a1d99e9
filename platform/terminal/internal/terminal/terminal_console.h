#pragma once

// The console's backend in a real terminal: each picture the console core hands over
// encoded for the terminal, the keyboard read raw and decoded into PC keys,
// time from the monotonic clock, sleeps in ppoll(). Every end puts the
// terminal back as it was found, without clearing what the program last
// showed. When and what to show is the core's business (screen/console.h).
// Frames never wait for the terminal (stream/stream_backend.h).

#include <termios.h>

#include <cstddef>
#include <functional>
#include <string_view>

#include "bytestream/terminal_caps.h"
#include "screen/console_backend.h"
#include "stream/stream_backend.h"
#include "terminal/palette_probe.h"
#include "terminal/signal_guard.h"

namespace terminal {

struct TerminalSetup {
  int inFd = 0;
  int outFd = 1;
  termios original{};  // the mode to restore, as found
  bytestream::TerminalCaps caps{};
  bool cursorShapes = true;  // the terminal takes DECSCUSR
};

// A PC with a monochrome display adapter in a terminal without colour.
screen::MachineConfig MachineOf(const TerminalSetup& setup);

// Only one may exist at a time (it owns the process's signal handlers).
class TerminalBackend final : public stream::StreamBackend {
 public:
  explicit TerminalBackend(const TerminalSetup& setup);
  // Puts the terminal back; the program itself ends through End.
  ~TerminalBackend() override;

  screen::BackendEvents Poll() override;

 private:
  // Raw mode, cursor hidden, everything to be drawn anew (at the start and
  // after a stop).
  void TakeTerminal();
  // After a resize: everything to be drawn anew (rows 1-24 in a terminal of
  // 24 rows), or the notice in a terminal too small.
  void CheckSize();
  // Finds out whether the terminal decodes UTF-8 although the locale does
  // not say so (terminal/utf8_probe.h); waits at most kUtf8ProbeWait.
  void ProbeUtf8();
  // Waits at most kPaletteVerdictWait for the palette probe's verdict.
  void AwaitPaletteVerdict();
  // Reads and takes the terminal's answers until `answered` or `deadline`.
  void ReadAnswersUntil(screen::Nanos deadline, const std::function<bool()>& answered);
  // Hands the terminal's answers to the palette probe and the UTF-8 probe;
  // on a yes to the palette the presenter switches to the PC palette and
  // everything is drawn anew.
  void TakeAnswers();
  void GiveBack();

  // What the tty gave: keys, and the answers to the probes.
  void TakeInput(std::string_view bytes) override;
  int WakeFd() const override { return guard_.WakeFd(); }
  void OnGone() override { guard_.MarkTerminalGone(); }
  void OnOutputStuck() override { guard_.MarkOutputStuck(); }
  // The palette switched: the redraw is reported at once.
  bool EventWaiting() const override { return paletteSwitched_; }
  // A lone Esc read before the terminal shrank still counts.
  void SettleExpired(std::size_t before) override;
  void PutBack(const host::ProcessEnd& end) override;

  TerminalSetup setup_;
  PaletteProbe probe_;
  bool paletteSwitched_ = false;  // since the last Poll
  SignalGuard guard_;
  bool utf8Probed_ = false;
  bool awaitingProbe_ = false;  // its answer may still come, late
  // The decoder holds bytes (a lone Esc) read before the notice went up.
  bool pendingBeforeNotice_ = false;
};

}  // namespace terminal
