#include "window/window_console.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "window/display_loss.h"
#include "window/final_title.h"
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
  // -1 makes SDL wait without a timeout. Otherwise 1 ns left gives 1 ms and 16,700,000 ns gives 17
  // ms; a moment already past gives 0.
  if (wake == kForever) return -1;
  Nanos ms = (std::max<Nanos>(wake - now, 0) + 999'999) / 1'000'000;
  return static_cast<int>(std::min<Nanos>(ms, std::numeric_limits<int>::max()));
}

}  // namespace

WindowBackend::WindowBackend(const WindowOptions& options) : options_(options) {}

bool WindowBackend::Open(std::string* whyNot) {
  if (!display_.Open(options_.monitorAspect, whyNot)) return false;
  Sdl().StartTextInput();
  return true;
}

bool WindowBackend::Show(const screen::Snapshot& snapshot) {
  // From the first picture on the console is bound, and its end saves the
  // forms.
  WatchForDisplayLoss();
  if (DisplayLost()) return true;
  vga::PixelRect changed = pixels_.Show(snapshot);
  display_.Show(pixels_.image(), changed);
  return true;
}

void WindowBackend::Blink() {
  if (DisplayLost()) return;
  vga::PixelRect changed = pixels_.Blink(FrameClock::FrameIndex(Now()));
  if (!changed.empty()) display_.Show(pixels_.image(), changed);
}

void WindowBackend::Await(Nanos deadline, bool wakeOnInput) {
  if (wakeOnInput && !pendingKeys_.empty()) return;
  for (;;) {
    Blink();
    Nanos now = Now();
    if (now >= deadline) return;
    SDL_Event event;
    if (Sdl().WaitEventTimeout(
            &event, TimeoutMs(now, std::min(deadline, pixels_.NextBlinkChange(now)))) == 0) {
      continue;  // a blink change or the deadline
    }
    EventKind kind = HandleEvent(event);
    if (kind == EventKind::Report || (kind == EventKind::Input && wakeOnInput)) return;
  }
}

screen::BackendEvents WindowBackend::Poll() {
  if (int signal = endSignals_.EndRequest()) NoteEndRequest(signal);
  SDL_Event event;
  while (Sdl().PollEvent(&event) != 0) HandleEvent(event);
  screen::BackendEvents events{.endSignal = endRequest_, .closed = closeRequested_};
  endRequest_ = 0;
  closeRequested_ = false;
  return events;
}

bool WindowBackend::Read(screen::KeyQueue& keys) {
  while (!pendingKeys_.empty() && keys.room() > 0) {
    keys.push_back(pendingKeys_.front());
    pendingKeys_.pop_front();
  }
  return true;
}

// The core acts on the first request only: it decides how the run ends.
void WindowBackend::NoteEndRequest(int signal) {
  if (!std::exchange(anyEndNoted_, true)) endRequest_ = signal;
}

void WindowBackend::NoteClose() {
  if (!std::exchange(anyEndNoted_, true)) closeRequested_ = true;
}

void WindowBackend::HandleWindowChange(const SDL_WindowEvent& event) {
  // The texture still holds the picture: the window draws it again.
  if (event.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
    display_.Resized();
  } else if (event.event == SDL_WINDOWEVENT_EXPOSED && pixels_.HasPicture()) {
    display_.Repaint();
  }
}

WindowBackend::EventKind WindowBackend::HandleEvent(const SDL_Event& event) {
  if (event.type == endSignals_.EventType()) {
    if (int signal = endSignals_.EndRequest()) NoteEndRequest(signal);
    return EventKind::Report;
  }
  switch (event.type) {
    case SDL_QUIT:
      // The user's own end: the end hook saves the marked forms, then the
      // run ends with 0.
      NoteClose();
      return EventKind::Report;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        NoteClose();
        return EventKind::Report;
      }
      HandleWindowChange(event.window);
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

void WindowBackend::PushKeys(std::string_view bytes) {
  for (char k : bytes) pendingKeys_.push_back(static_cast<std::uint8_t>(k));
}

FinalScreenEnd WindowBackend::KeepFinalScreen(Nanos time) {
  const Nanos until = Now() + time;
  for (;;) {
    Blink();
    Nanos now = Now();
    if (now >= until) return FinalScreenEnd::TimeUp;
    SDL_Event event;
    const Nanos wake = std::min(until, pixels_.NextBlinkChange(now));
    if (Sdl().WaitEventTimeout(&event, TimeoutMs(now, wake)) == 0) continue;
    if (event.type == endSignals_.EventType()) return FinalScreenEnd::Close;
    switch (event.type) {
      case SDL_QUIT:
        return FinalScreenEnd::Close;
      case SDL_KEYDOWN:
        return FinalScreenEnd::Key;
      case SDL_MOUSEBUTTONDOWN:
        return FinalScreenEnd::Click;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) return FinalScreenEnd::Close;
        HandleWindowChange(event.window);
        break;
      default:
        break;
    }
  }
}

void WindowBackend::PutBack(const host::ProcessEnd& end) {
  // A normal end leaves its last screen (the credit) in view a while; not
  // when the user closed the window, nor after a failure. A display that is
  // gone is not touched again.
  if (DisplayLost()) return;
  if (end.signal == 0 && end.code == 0 && end.report.empty() && !anyEndNoted_ &&
      pixels_.HasPicture()) {
    if (!options_.formsFolder.empty()) {
      display_.SetTitle(
          FinalTitle(options_.formsFolder, FormsWrittenSince(options_.formsFolder, started_)));
    }
    KeepFinalScreen(kFinalScreenTime);
  }
  Sdl().Quit();
}

}  // namespace window
