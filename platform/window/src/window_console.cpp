#include "window/window_console.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "host/process.h"
#include "window/pc_keys.h"
#include "window/sdl_library.h"

namespace window {
namespace {

using screen::FrameClock;
using screen::Nanos;

constexpr Nanos kForever = std::numeric_limits<Nanos>::max();


// SDL waits in whole milliseconds: rounded up, so that a wait never ends
// before its deadline and spins.
int TimeoutMs(Nanos now, Nanos wake) {
  if (wake == kForever) return -1;
  Nanos ms = (std::max<Nanos>(wake - now, 0) + 999'999) / 1'000'000;
  return static_cast<int>(std::min<Nanos>(ms, std::numeric_limits<int>::max()));
}

}  // namespace

WindowConsole::WindowConsole(const WindowOptions& options)
    : options_(options), clockOrigin_(host::MonotonicNanos()) {}

bool WindowConsole::Open(std::string* whyNot) {
  if (!display_.Open(options_.monitorAspect, whyNot)) return false;
  Sdl().StartTextInput();
  return true;
}

Nanos WindowConsole::ClockNow() const {
  return host::MonotonicNanos() - clockOrigin_;
}

bool WindowConsole::Show(const screen::Snapshot& snapshot) {
  shown_ = snapshot;
  shownValid_ = true;
  shownPhase_ = vga::ShownBlinkPhase(snapshot, snapshot.frame);
  vga::RenderSnapshot(snapshot, shownPhase_, image_);
  display_.Show(image_);
  return true;
}

void WindowConsole::Blink() {
  if (!shownValid_) return;
  vga::BlinkPhase phase = vga::ShownBlinkPhase(shown_, FrameClock::FrameIndex(ClockNow()));
  if (phase == shownPhase_) return;
  shownPhase_ = phase;
  vga::RenderSnapshot(shown_, phase, image_);
  display_.Show(image_);
}

Nanos WindowConsole::NextBlinkChange() const {
  if (!shownValid_) return kForever;
  std::optional<std::int64_t> frame = vga::NextBlinkChange(shown_, FrameClock::FrameIndex(ClockNow()));
  return frame ? *frame * FrameClock::kPeriod : kForever;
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
  if (int signal = endSignals_.EndRequest()) NoteEndRequest(signal);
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
    if (int signal = endSignals_.EndRequest()) NoteEndRequest(signal);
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
  host::EndProcess(code, report);
}

void WindowConsole::TerminateBySignal(int signal) {
  Sdl().Quit();
  host::DieOfSignal(signal);
}

}  // namespace window
