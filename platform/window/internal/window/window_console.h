#pragma once

// The console's backend in a desktop window, under the console core, which
// decides when a picture is shown. The window supplies the clock (the
// monotonic one), sleeps in SDL's event wait, turns SDL's key events into
// PC keys, shows each picture through the VGA renderer, and blinks the
// cursor and blinking text of the last picture by itself, as the VGA did.

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string_view>

#include "host/process_backend.h"
#include "screen/console_backend.h"
#include "screen/snapshot.h"
#include "vga/pixel_display.h"
#include "window/create_window_console.h"
#include "window/end_signals.h"
#include "window/sdl_display.h"

namespace window {

// What ended the wait on the final screen.
enum class FinalScreenEnd { TimeUp, Key, Click, Close };

// How long the window keeps the final screen after a normal end.
inline constexpr screen::Nanos kFinalScreenTime = 3'000'000'000;

// Only one may exist at a time. SDL's video subsystem must be up, and the
// console ends the process (through SDL_Quit) when the run ends. Closing
// the window is the user's own end: the end hook saves the marked forms,
// then the run ends with 0. After a normal end the window keeps the final
// screen for kFinalScreenTime, or until a key, a click or a close.
class WindowBackend : public host::ProcessBackend {
 public:
  explicit WindowBackend(const WindowOptions& options);
  // False (and `*whyNot` says why) when the window cannot be opened.
  bool Open(std::string* whyNot);

  void Await(screen::Nanos deadline, bool wakeOnInput) override;
  bool Read(screen::KeyQueue& keys) override;
  bool Show(const screen::Snapshot& snapshot) override;
  screen::BackendEvents Poll() override;

  // Keeps showing the last picture, blinking, for `time` or until a key, a
  // click, a close or an end request (reported as a close), whichever
  // comes first.
  FinalScreenEnd KeepFinalScreen(screen::Nanos time);

 private:
  enum class EventKind { Other, Input, Report };
  EventKind HandleEvent(const SDL_Event& event);
  void PushKeys(std::string_view bytes);
  // A hang-up or termination request, kept for the next Poll.
  void NoteEndRequest(int signal);
  // The window closed by the user, kept for the next Poll.
  void NoteClose();
  // Redraws after the window was uncovered or resized.
  void HandleWindowChange(const SDL_WindowEvent& event);
  // Draws the last picture again when its blink phase has changed.
  void Blink();
  // A normal end keeps the final screen a while; a display that is gone is
  // not touched again.
  void PutBack(const host::ProcessEnd& end) override;

  WindowOptions options_;
  // When the run began: the forms written since then are the run's.
  std::filesystem::file_time_type started_ = std::filesystem::file_time_type::clock::now();
  EndSignals endSignals_;
  SdlDisplay display_;
  vga::PixelDisplay pixels_;     // the last picture, for its blinking
  int endRequest_ = 0;           // since the last Poll
  bool closeRequested_ = false;  // since the last Poll
  bool anyEndNoted_ = false;
  std::deque<std::uint8_t> pendingKeys_;  // taken from SDL, not yet in the type-ahead buffer
  // The text input SDL sends after a key press that was already a key.
  bool dropNextText_ = false;
};

}  // namespace window
