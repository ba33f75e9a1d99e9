#pragma once

// The console's backend in a web page, with the browser as its machine: time from
// performance.now(), every sleep a yield to the browser's event loop (the
// program's stack kept by Asyncify meanwhile), pictures drawn by the VGA
// renderer onto the canvas, keys and pastes from the page's events. The
// console core does the pacing; this supplies its primitives.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/console_backend.h"
#include "screen/snapshot.h"
#include "vga/pixel_display.h"
#include "web/create_console.h"
#include "web/memory_folder.h"
#include "web/written_files.h"

namespace web {

class WebBackend final : public screen::ConsoleBackend {
 public:
  // The folder holds what the program writes; it must outlive the console.
  WebBackend(SessionKeeper keeper, const MemoryFolder& folder);
  ~WebBackend() override;

  // Keys the page took from its events, waiting for the program.
  void QueueKeys(std::string_view keys) { pending_.append(keys); }

  // The one backend the page's events go to, or nullptr.
  static WebBackend* Current() { return current_; }

  screen::Nanos Now() const override;
  void Await(screen::Nanos deadline, bool wakeOnInput) override;
  bool Read(screen::KeyQueue& keys) override;
  bool Show(const screen::Snapshot& snapshot) override;
  [[noreturn]] void End(int code, std::string_view report) override;

 private:
  void TakeHeldText(std::size_t room);
  void ReportText(const screen::Snapshot& snapshot);
  void ReportCursor(const screen::Snapshot& snapshot);
  // Puts what changed of the picture on the canvas, when anything did.
  void PutOnCanvas(const vga::PixelRect& changed);
  void OfferWrittenFiles();
  void KeepSession();

  static WebBackend* current_;

  SessionKeeper keeper_;
  WrittenFiles written_;
  std::string pending_;       // keys from the page, not yet in the type-ahead buffer
  double clockOrigin_ = 0;    // performance.now() at start, in ms
  vga::PixelDisplay pixels_;  // what the canvas shows
  bool keysSinceKept_ = false;
  screen::Snapshot reported_;  // the screen the page's mirror holds
  bool textReported_ = false;
  // The cursor as the page draws it: x, y, width, height, colour.
  std::array<std::int64_t, 5> cursorReported_{-1, -1, -1, -1, -1};
};

}  // namespace web
