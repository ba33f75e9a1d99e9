#pragma once

// The console in a web page, with the browser as its machine: time from
// performance.now(), every sleep a yield to the browser's event loop (the
// program's stack kept by Asyncify meanwhile), pictures drawn by the VGA
// renderer onto the canvas, keys and pastes from the page's events. The
// console core does the pacing; this supplies its primitives.

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/console.h"
#include "screen/snapshot.h"
#include "vga/render_snapshot.h"
#include "web/create_console.h"
#include "web/memory_folder.h"
#include "web/written_files.h"

namespace web {

class WebConsole : public screen::Console {
 public:
  // The folder holds what the program writes; it must outlive the console.
  WebConsole(SessionKeeper keeper, const MemoryFolder& folder);
  ~WebConsole() override;

  // Keys the page took from its events, waiting for the program.
  void QueueKeys(std::string_view keys) { pending_.append(keys); }

  // The one console the page's events go to, or nullptr.
  static WebConsole* Current() { return current_; }

 protected:
  screen::Nanos ClockNow() const override;
  void Await(screen::Nanos deadline, bool wakeOnInput) override;
  void ReadInput(screen::KeyQueue& keys) override;
  bool Show(const screen::Snapshot& snapshot) override;
  [[noreturn]] void Terminate(int code, std::string_view report) override;

 private:
  void Draw(const screen::Snapshot& snapshot, vga::BlinkPhase phase);
  // When the canvas must be drawn again with the picture unchanged: at the
  // next blink phase change while the picture has a visible cursor or
  // blinking text; otherwise never.
  screen::Nanos NextBlinkChange(screen::Nanos now) const;
  void OfferWrittenFiles();
  void KeepSession();

  static WebConsole* current_;

  SessionKeeper keeper_;
  WrittenFiles written_;
  std::string pending_;       // keys from the page, not yet in the type-ahead buffer
  double clockOrigin_ = 0;    // performance.now() at start, in ms
  screen::Snapshot drawn_{};  // what the canvas shows, in phase drawnPhase_
  vga::BlinkPhase drawnPhase_{};
  bool drawnValid_ = false;
  vga::VgaImage image_;
  bool keysSinceKept_ = false;
};

}  // namespace web
