#include "web/web_console.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "codepage/cp437_glyphs.h"
#include "screen/dac_colour.h"
#include "vga/cursor_lines.h"
#include "web/key_events.h"
#include "web/page.h"

namespace web {
namespace {

using screen::FrameClock;
using screen::Nanos;

constexpr Nanos kNoDeadline = std::numeric_limits<Nanos>::max();
// Code points of held text taken at a time: a few type-ahead buffers' worth.
constexpr std::size_t kTextChunk = 256;
// A cursor shape whose start line has bit 5 set: no cursor.
constexpr std::uint16_t kHiddenCursorShape = 0x2000;

}  // namespace

WebBackend* WebBackend::current_ = nullptr;

WebBackend::WebBackend(SessionKeeper keeper, const MemoryFolder& folder)
    : keeper_(keeper), written_(folder), clockOrigin_(web_page_now()) {
  current_ = this;
}

WebBackend::~WebBackend() {
  if (current_ == this) current_ = nullptr;
}

Nanos WebBackend::Now() const {
  return static_cast<Nanos>((web_page_now() - clockOrigin_) * 1e6);
}

void WebBackend::Await(Nanos deadline, bool wakeOnInput) {
  if (deadline == kNoDeadline) {
    // The program waits for a key, having taken in every key so far: what
    // it holds now is what the page keeps, and whatever it wrote is offered.
    KeepSession();
    OfferWrittenFiles();
  }
  const Nanos wake = std::min(deadline, pixels_.NextBlinkChange(Now()));
  double ms = -1;
  if (wake != kNoDeadline) {
    // Whole milliseconds, rounded up: a browser timer cuts off fractions,
    // and one that fires before the deadline is a wake-up for nothing.
    ms = std::max(0.0, std::ceil(static_cast<double>(wake - Now()) / 1e6));
  }
  web_page_await(ms, wakeOnInput ? 1 : 0);
  // A monitor shows blinking text in the phase of the frame (the page
  // blinks the cursor on its own).
  PutOnCanvas(pixels_.Blink(FrameClock::FrameIndex(Now())));
}

void WebBackend::PutOnCanvas(const vga::PixelRect& changed) {
  if (changed.empty()) return;
  web_page_show(pixels_.image().rgba.data(), changed.x, changed.y, changed.width, changed.height);
}

bool WebBackend::Read(screen::KeyQueue& keys) {
  TakeHeldText(keys.room());
  std::size_t n = std::min(pending_.size(), keys.room());
  if (n == 0) return true;
  for (std::size_t i = 0; i < n; ++i) keys.push_back(static_cast<std::uint8_t>(pending_[i]));
  pending_.erase(0, n);
  keysSinceKept_ = true;
  return true;
}

bool WebBackend::Show(const screen::Snapshot& snapshot) {
  // The canvas holds the screen without the cursor, so that its blink never
  // needs the program.
  screen::Snapshot withoutCursor = snapshot;
  withoutCursor.cursor.shape = kHiddenCursorShape;
  PutOnCanvas(pixels_.Show(withoutCursor));
  ReportCursor(snapshot);
  ReportText(snapshot);
  return true;
}

void WebBackend::ReportCursor(const screen::Snapshot& snapshot) {
  const std::optional<vga::CursorLines> lines = vga::CursorLinesOfShape(snapshot.cursor.shape);
  const int row = snapshot.cursor.row - 1, column = snapshot.cursor.column - 1;
  std::array<std::int64_t, 5> cursor{0, 0, 0, 0, 0};
  if (lines && row >= 0 && row < screen::kRows && column >= 0 && column < screen::kColumns) {
    const std::uint8_t attribute =
        snapshot.video[static_cast<std::size_t>(row) * screen::kRowBytes +
                       static_cast<std::size_t>(column) * 2 + 1];
    const screen::Rgb8 rgb = screen::TextColourRgb(snapshot.dac, attribute & 0x0F);
    cursor = {column * vga::kCellWidth, row * vga::kCellHeight + lines->first, vga::kCellWidth,
              lines->last - lines->first + 1,
              (std::int64_t{rgb.red} << 16) | (rgb.green << 8) | rgb.blue};
  }
  if (cursor == cursorReported_) return;
  cursorReported_ = cursor;
  web_page_cursor(static_cast<int>(cursor[0]), static_cast<int>(cursor[1]),
                  static_cast<int>(cursor[2]), static_cast<int>(cursor[3]),
                  static_cast<std::uint32_t>(cursor[4]), clockOrigin_,
                  static_cast<double>(FrameClock::kPeriod) / 1e6);
}

// The text behind the picture, for a screen reader: only when the text,
// its colours or the cursor changed, never for a blink.
void WebBackend::ReportText(const screen::Snapshot& snapshot) {
  if (textReported_ && snapshot.video == reported_.video && snapshot.cursor == reported_.cursor) {
    return;
  }
  textReported_ = true;
  reported_ = snapshot;
  std::string rows;
  std::array<std::uint8_t, screen::kRows * screen::kColumns> attributes{};
  for (int cell = 0; cell < screen::kRows * screen::kColumns; ++cell) {
    rows += codepage::Cp437Utf8(snapshot.video[static_cast<std::size_t>(cell) * 2]);
    attributes[static_cast<std::size_t>(cell)] =
        snapshot.video[static_cast<std::size_t>(cell) * 2 + 1];
    if (cell % screen::kColumns == screen::kColumns - 1) rows += '\n';
  }
  const bool cursorShown = vga::CursorLinesOfShape(snapshot.cursor.shape).has_value();
  web_page_text(rows.c_str(), attributes.data(), cursorShown ? snapshot.cursor.row : 0,
                snapshot.cursor.column);
}

// Pasted text comes over only as the keys before it are taken, so what the
// program holds stays small however big the paste.
void WebBackend::TakeHeldText(std::size_t room) {
  std::array<char32_t, kTextChunk> chunk{};
  while (pending_.size() < room) {
    const int n = web_page_take_text(chunk.data(), static_cast<int>(chunk.size()));
    if (n <= 0) return;
    pending_ += PcKeysOfText(std::span<const char32_t>(chunk.data(), static_cast<std::size_t>(n)));
  }
}

void WebBackend::OfferWrittenFiles() {
  for (const WrittenFile& file : written_.TakeChanged()) {
    web_page_offer_file(file.name.c_str(), file.bytes.data(), static_cast<int>(file.bytes.size()));
  }
}

void WebBackend::KeepSession() {
  if (!keysSinceKept_ || keeper_ == nullptr) return;
  keysSinceKept_ = false;
  web_page_keep_begin();
  for (const KeptFile& file : keeper_()) {
    if (file.withheld) {
      web_page_keep_withheld(file.name.c_str());
      continue;
    }
    web_page_keep_file(file.name.c_str(), file.bytes.data(), static_cast<int>(file.bytes.size()));
  }
  web_page_keep_end();
}

void WebBackend::End(int code, std::string_view report) {
  // The core has shown the closing screen; the files stay offered.
  OfferWrittenFiles();
  web_page_ended(code, report.data(), static_cast<int>(report.size()));
  web_page_exit(code);
  std::abort();
}

}  // namespace web
