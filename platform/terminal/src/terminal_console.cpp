#include "terminal/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "bytestream/terminal_control.h"
#include "terminal/tty_mode.h"
#include "terminal/utf8_probe.h"

namespace terminal {
namespace {

using screen::Nanos;

// Row 25 holds nothing but the bottom edge of a panel, so 24 rows will do.
constexpr int kFullSizeRows = screen::kRows - 1;

// The palette probe's questions take two round trips.
constexpr Nanos kPaletteVerdictWait = 100'000'000;

}  // namespace

screen::MachineConfig MachineOf(const TerminalSetup& setup) {
  if (setup.caps.colour == bytestream::ColourMode::Monochrome) {
    return {.adapter = screen::DisplayAdapter::Monochrome};
  }
  return {};
}

TerminalBackend::TerminalBackend(const TerminalSetup& setup)
    : StreamBackend(stream::NonBlockingEnds(setup.inFd, setup.outFd), setup.caps),
      setup_(setup),
      guard_(setup.inFd, setup.outFd, setup.original,
             bytestream::GiveBackSequence(setup.caps, setup.cursorShapes)) {
  TakeTerminal();
  // Asked once; the frames go out in explicit colours until the answer.
  if (setup_.caps.paletteQuery) {
    decoder().ExpectStringReply(true);
    Write(PaletteProbe::Questions());
    AwaitPaletteVerdict();
  }
}

void TerminalBackend::AwaitPaletteVerdict() {
  // A terminal nearby answers within a millisecond: the first screen is
  // then painted once, in the colours it keeps. A verdict later than this
  // still switches.
  ReadAnswersUntil(Now() + kPaletteVerdictWait,
                   [this] { return probe_.verdict() != PaletteProbe::Verdict::Waiting; });
}

void TerminalBackend::ReadAnswersUntil(Nanos deadline, const std::function<bool()>& answered) {
  // Keys typed meanwhile are kept; the wait ends with the answer, or with a
  // read's worth of keys in front of it (the answer is then taken late).
  for (Nanos now = Now(); !answered() && now < deadline && backlog().empty() && !Gone();
       now = Now()) {
    Nanos left = deadline - now;
    timespec timeout{static_cast<time_t>(left / 1'000'000'000),
                     static_cast<long>(left % 1'000'000'000)};
    pollfd fd{setup_.inFd, POLLIN, 0};
    if (ppoll(&fd, 1, &timeout, nullptr) > 0) ReadInput();
  }
}

TerminalBackend::~TerminalBackend() {
  FlushAll();
  GiveBack();
}

void TerminalBackend::TakeTerminal() {
  termios raw = RawMode(setup_.original);
  tcsetattr(setup_.inFd, TCSADRAIN, &raw);
  // After a stop the give-back ended whatever was cut short; the rest of
  // it would only be drawn over.
  DiscardPending();
  Write(bytestream::TakeOverSequence());
  if (!utf8Probed_) {
    utf8Probed_ = true;
    if (!setup_.caps.utf8) ProbeUtf8();
  }
  CheckSize();
}

void TerminalBackend::ProbeUtf8() {
  Write(Utf8ProbeSequence());
  decoder().ExpectCursorReport(true);
  awaitingProbe_ = true;
  ReadAnswersUntil(Now() + kUtf8ProbeWait, [this] { return !awaitingProbe_; });
  Write(Utf8ProbeErase());
}

void TerminalBackend::TakeAnswers() {
  bool waiting = probe_.verdict() == PaletteProbe::Verdict::Waiting;
  for (const bytestream::TerminalAnswer& answer : decoder().TakeAnswers()) {
    if (std::string next = probe_.Take(answer); !next.empty()) {
      // The test sets a colour: from here on every end puts them back.
      guard_.SetPaletteGiveBack(probe_.GiveBack());
      Write(next);
    }
    if (!awaitingProbe_) continue;
    std::optional<bool> utf8 = Utf8FromAnswer(answer);
    if (!utf8) continue;
    awaitingProbe_ = false;
    decoder().ExpectCursorReport(false);
    // Too late for the first frame, the stand-ins stay: the screen keeps one
    // look.
    if (*utf8 && !FrameShown()) presenter().UseUtf8Glyphs();
  }
  // With the verdict in, no string answer is awaited any more.
  if (waiting && probe_.verdict() != PaletteProbe::Verdict::Waiting) {
    decoder().ExpectStringReply(false);
  }
  if (!waiting || probe_.verdict() != PaletteProbe::Verdict::Redefinable) return;
  presenter().UsePaletteColours();
  // Reported at the core's next Poll, which the next Await does not
  // keep waiting for; before the first frame nothing is to be drawn anew.
  paletteSwitched_ = FrameShown();
}

void TerminalBackend::CheckSize() {
  winsize size{};
  bool known = ioctl(setup_.outFd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0;
  bool wasTooSmall = TooSmall();
  SetTooSmall(known && (size.ws_col < screen::kColumns || size.ws_row < kFullSizeRows));
  if (TooSmall() && !wasTooSmall) pendingBeforeNotice_ = decoder().Deadline().has_value();
  DropPending();
  presenter().SetTerminalRows(known ? size.ws_row : screen::kRows);
  if (TooSmall()) Write(presenter().SizeNotice(size.ws_col, size.ws_row));
}

screen::BackendEvents TerminalBackend::Poll() {
  screen::BackendEvents events;
  NotedSignals noted = guard_.TakeNoted();
  events.endSignal = noted.endSignal;
  if (noted.continued) {
    TakeTerminal();
    events.redrawNeeded = true;
  } else if (noted.resized) {
    // What was typed before the terminal shrank was typed at a screen in
    // view: it is read before the notice goes up.
    if (!TooSmall() && backlog().empty()) ReadInput();
    CheckSize();
    events.redrawNeeded = true;
  }
  if (paletteSwitched_) {
    paletteSwitched_ = false;
    events.redrawNeeded = true;
  }
  return events;
}

void TerminalBackend::SettleExpired(std::size_t before) {
  if (!pendingBeforeNotice_) DropWhileTooSmall(before);
  if (!decoder().Deadline()) pendingBeforeNotice_ = false;
}

void TerminalBackend::TakeInput(std::string_view bytes) {
  Decode(bytes);
  TakeAnswers();
  if (TooSmall()) pendingBeforeNotice_ = false;
}

void TerminalBackend::GiveBack() {
  SignalsHeld held;
  guard_.GiveBackTerminal(true);
}

void TerminalBackend::PutBack(const host::ProcessEnd&) {
  FlushAll();
  GiveBack();
}

}  // namespace terminal
