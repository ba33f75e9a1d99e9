#include "window/window_console.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <limits>

#include "vga/cursor_lines.h"
#include "window/pc_keys.h"
#include "window/sdl_library.h"

namespace window {
namespace {

using screen::FrameClock;
using screen::Nanos;

constexpr Nanos kForever = std::numeric_limits<Nanos>::max();

// The cursor changes phase every 8 frames, blinking text every 16.
constexpr std::int64_t kCursorBlinkFrames = 8;

std::int64_t MonotonicNanos() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

bool AnyBlinkingText(const screen::Snapshot& s) {
  for (int i = 1; i < screen::kVideoBytes; i += 2) {
    if ((s.video[i] & 0x80) != 0) return true;
  }
  return false;
}

// SDL waits in whole milliseconds: rounded up, so that a wait never ends
// before its deadline and spins.
int TimeoutMs(Nanos now, Nanos wake) {
  if (wake == kForever) return -1;
  Nanos ms = (std::max<Nanos>(wake - now, 0) + 999'999) / 1'000'000;
  return static_cast<int>(std::min<Nanos>(ms, std::numeric_limits<int>::max()));
}

}  // namespace

WindowConsole::WindowConsole(const WindowOptions& options)
    : options_(options), clockOrigin_(MonotonicNanos()) {}

bool WindowConsole::Open(std::string* whyNot) {
  if (!display_.Open(options_.monitorAspect, whyNot)) return false;
  Sdl().StartTextInput();
  return true;
}

Nanos WindowConsole::ClockNow() const {
  return MonotonicNanos() - clockOrigin_;
}

vga::BlinkPhase WindowConsole::PhaseOf(std::int64_t frame) const {
  vga::BlinkPhase phase = vga::BlinkPhaseOfFrame(frame);
  if (!cursorBlinks_) phase.cursorOn = true;
  if (!textBlinks_) phase.blinkingTextOn = true;
  return phase;
}

bool WindowConsole::Show(const screen::Snapshot& snapshot) {
  shown_ = snapshot;
  shownValid_ = true;
  cursorBlinks_ = vga::CursorLinesOfShape(snapshot.cursor.shape).has_value();
  textBlinks_ = AnyBlinkingText(snapshot);
  shownPhase_ = PhaseOf(snapshot.frame);
  vga::RenderSnapshot(snapshot, shownPhase_, image_);
  display_.Show(image_);
  return true;
}

void WindowConsole::Blink() {
  if (!shownValid_) return;
  vga::BlinkPhase phase = PhaseOf(FrameClock::FrameIndex(ClockNow()));
  if (phase == shownPhase_) return;
  shownPhase_ = phase;
  vga::RenderSnapshot(shown_, phase, image_);
  display_.Show(image_);
}

Nanos WindowConsole::NextBlinkChange() const {
  if (!shownValid_ || (!cursorBlinks_ && !textBlinks_)) return kForever;
  std::int64_t frame = FrameClock::FrameIndex(ClockNow());
  return (frame / kCursorBlinkFrames + 1) * kCursorBlinkFrames * FrameClock::kPeriod;
}

void WindowConsole::Await(Nanos deadline, bool wakeOnInput) {
  if (wakeOnInput && !pendingKeys_.empty()) return;
  for (;;) {
    Blink();
    Nanos now = ClockNow();
    if (now >= deadline) return;
    SDL_Event event;
    if (Sdl().WaitEventTimeout(&event, TimeoutMs(now, std::min(deadline, NextBlinkChange()))) == 0) {
      continue;  // a blink change or the deadline
    }
    EventKind kind = HandleEvent(event);
    if (kind == EventKind::Report || (kind == EventKind::Input && wakeOnInput)) return;
  }
}

void WindowConsole::PollEvents() {
  SDL_Event event;
  while (Sdl().PollEvent(&event) != 0) HandleEvent(event);
}

void WindowConsole::ReadInput(screen::KeyQueue& keys) {
  while (!pendingKeys_.empty() && keys.room() > 0) {
    keys.push_back(pendingKeys_.front());
    pendingKeys_.pop_front();
  }
}

WindowConsole::EventKind WindowConsole::HandleEvent(const SDL_Event& event) {
  if (event.type == endSignals_.EventType()) {
    NoteEndRequest(event.user.code);
    return EventKind::Report;
  }
  switch (event.type) {
    case SDL_QUIT:
      // Closing the window is a hang-up.
      NoteEndRequest(screen::kHangUpSignal);
      return EventKind::Report;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        NoteEndRequest(screen::kHangUpSignal);
        return EventKind::Report;
      }
      // The texture still holds the picture: the window draws it again.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        if (shownValid_) display_.Repaint();
      }
      return EventKind::Other;
    case SDL_KEYDOWN: {
      SDL_Keycode key = event.key.keysym.sym;
      Uint16 modifiers = event.key.keysym.mod;
      dropNextText_ = KeyDownTakesItsText(key, modifiers);
      if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0) {
        if (event.key.repeat == 0) display_.ToggleFullScreen();
        return EventKind::Other;
      }
      std::string pc = PcKeyOfKeyDown(key, modifiers);
      PushKeys(pc);
      return pc.empty() ? EventKind::Other : EventKind::Input;
    }
    case SDL_TEXTINPUT: {
      if (dropNextText_) {
        dropNextText_ = false;
        return EventKind::Other;
      }
      std::string pc = PcBytesOfText(event.text.text);
      PushKeys(pc);
      return pc.empty() ? EventKind::Other : EventKind::Input;
    }
    default:
      return EventKind::Other;
  }
}

void WindowConsole::PushKeys(std::string_view bytes) {
  for (char k : bytes) pendingKeys_.push_back(static_cast<std::uint8_t>(k));
}

void WindowConsole::Terminate(int code, std::string_view report) {
  Sdl().Quit();
  while (!report.empty()) {
    ssize_t n = write(STDERR_FILENO, report.data(), report.size());
    if (n <= 0) break;
    report.remove_prefix(static_cast<std::size_t>(n));
  }
  _exit(code);
}

void WindowConsole::TerminateBySignal(int signal) {
  Sdl().Quit();
  EndSignals::DieOf(signal);
}

}  // namespace window
