#pragma once

// The console's backend in a real terminal: each picture the console core hands over
// encoded for the terminal, the keyboard read raw and decoded into PC keys,
// time from the monotonic clock, sleeps in ppoll(). Every end puts the
// terminal back as it was found, without clearing what the program last
// showed. When and what to show is the core's business (screen/console.h).
//
// Frames never wait for the link: they are written without blocking, and
// while the terminal has not taken the last one, Show refuses the next (the
// core offers the picture again later). Once the terminal can take more, it
// gets one frame: the difference from what it was sent to the picture of
// then. So the program's own timing is the same on a slow link as on a fast
// one.

#include <termios.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bytestream/key_backlog.h"
#include "bytestream/key_decoder.h"
#include "bytestream/presenter.h"
#include "host/process_backend.h"
#include "screen/console_backend.h"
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
class TerminalBackend final : public host::ProcessBackend {
 public:
  explicit TerminalBackend(const TerminalSetup& setup);
  // Puts the terminal back; the program itself ends through End.
  ~TerminalBackend() override;

  void Await(screen::Nanos deadline, bool wakeOnInput) override;
  bool Read(screen::KeyQueue& keys) override;
  bool Show(const screen::Snapshot& snapshot) override;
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
  // Moves decoded keys into `keys` while there is room.
  // Reads the tty once (without blocking) and decodes what came; false when
  // there is nothing more to read now.
  bool ReadTerminal();
  // Keys decoded from `before` on are dropped while the terminal is too small.
  void DropWhileTooSmall(std::size_t before);
  void MarkGone();
  // Queues the bytes behind what the terminal has not taken yet and writes
  // what it takes now.
  void Write(std::string_view bytes);
  // Writes what the terminal takes of the queued bytes without blocking;
  // true when none are left.
  bool Flush();
  // Waits until the terminal has taken every queued byte, then draws the
  // picture last refused (at the end, so the closing screen is whole). A
  // terminal that takes nothing for kEndWriteWait is given up on: the
  // screen is dropped, so that the run still ends at once.
  void FlushAll();
  // Forgets the queued bytes (the next frame draws everything anyway).
  void DropPending();
  void GiveBack();
  void PutBack(const host::ProcessEnd& end) override;

  TerminalSetup setup_;
  // The terminal opened anew without blocking, for the frames; the output
  // descriptor itself where that fails.
  int frameFd_ = -1;
  bool ownFrameFd_ = false;
  std::string pending_;  // written to the terminal, not yet taken by it
  bool cut_ = false;     // the terminal took only part of a write: it may be inside a sequence
  std::optional<screen::Snapshot> refused_;  // the picture Show last refused
  bytestream::Presenter presenter_;
  bytestream::KeyDecoder decoder_;
  PaletteProbe probe_;
  bool paletteSwitched_ = false;  // since the last Poll
  SignalGuard guard_;
  bool tooSmall_ = false;
  bool utf8Probed_ = false;
  bool awaitingProbe_ = false;  // its answer may still come, late
  bool firstFrameShown_ = false;
  // The decoder holds bytes (a lone Esc) read before the notice went up.
  bool pendingBeforeNotice_ = false;
  // Decoded keys not yet in the type-ahead buffer: at most one read's
  // worth, since the tty is read only once they are gone.
  bytestream::KeyBacklog backlog_;
  std::array<char, 4096> readBuffer_{};  // off the stack, which may be small
};

}  // namespace terminal
