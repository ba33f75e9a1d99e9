/*
 * Plays the browser's side of the console's C calls on one global page with a virtual clock.
 * web_page_await is what moves time: it advances the clock and hands due keys to the backend, so
 * the backend must be set before a key falls due. The other calls mostly record what they were
 * given, often with the page time, for tests to read.
 */
#include "fake_page.h"

#include <algorithm>
#include <limits>

#include "web/page.h"

namespace web {
namespace {

FakePage gPage;

// Hands over the first `count` keys, which must exist. The clock never runs backwards: a key due
// at 900 when it is already 1000 leaves it at 1000.
void Deliver(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    gPage.now = std::max(gPage.now, gPage.keys.front().at);
    gPage.backend->QueueKeys(gPage.keys.front().bytes);
    gPage.keys.erase(gPage.keys.begin());
  }
}

}  // namespace

FakePage& ThePage() {
  return gPage;
}
// This clears the backend pointer and the clock too, not just the records.
void ResetThePage() {
  gPage = FakePage{};
}

}  // namespace web

using web::Deliver;
using web::gPage;

extern "C" {

double web_page_now() {
  return gPage.now;
}

void web_page_exit(int code) {
  // Throwing keeps control from returning to the caller, as a real exit would.
  throw web::PageExit{code};
}

void web_page_show(const std::uint8_t* rgba, int x, int y, int width, int height) {
  gPage.pictures.push_back(
      {gPage.now, std::vector<std::uint8_t>(rgba, rgba + 720 * 400 * 4), {x, y, width, height}});
}

void web_page_cursor(int x, int y, int width, int height, std::uint32_t rgb, double frameZeroMs,
                     double frameMs) {
  gPage.cursors.push_back({gPage.now, {x, y, width, height}, rgb, frameZeroMs, frameMs});
}

void web_page_await(double milliseconds, int wakeOnInput) {
  gPage.awaits.push_back({gPage.now, milliseconds, wakeOnInput != 0});
  // A negative time means no limit, so without a key to wake it the wait ends in PageClosed.
  const double horizon =
      milliseconds < 0 ? std::numeric_limits<double>::infinity() : gPage.now + milliseconds;
  if (wakeOnInput && !gPage.keys.empty() && gPage.keys.front().at <= horizon) {
    if (gPage.keys.front().at > gPage.closesAt) throw web::PageClosed{};
    Deliver(1);  // a key ends the wait when it comes
    return;
  }
  if (horizon > gPage.closesAt) throw web::PageClosed{};
  gPage.now = horizon;
  // Counting relies on the keys being in time order. A 50 ms sleep from 1000 hands over keys due
  // at 1010 and 1040 together, at 1050.
  std::size_t arrived = 0;
  while (arrived < gPage.keys.size() && gPage.keys[arrived].at <= gPage.now) ++arrived;
  const double woke = gPage.now;
  Deliver(arrived);  // came during a sleep that does not wake for them
  gPage.now = woke;
}

int web_page_take_text(char32_t* into, int room) {
  std::size_t n = std::min(gPage.heldText.size(), static_cast<std::size_t>(room));
  // A CR LF stays in one piece, as the page keeps it.
  if (n > 1 && n < gPage.heldText.size() && gPage.heldText[n - 1] == U'\r' &&
      gPage.heldText[n] == U'\n') {
    // With "ab\r\n" and room for 3, only "ab" is taken. A take of 1 is never cut to 0, which would
    // make no progress.
    --n;
  }
  std::copy_n(gPage.heldText.begin(), n, into);
  gPage.heldText.erase(0, n);
  gPage.textTaken.push_back(static_cast<int>(n));
  return static_cast<int>(n);
}

void web_page_text(const char* rows, const std::uint8_t*, int cursorRow, int) {
  gPage.text = rows;
  gPage.cursorRow = cursorRow;
  ++gPage.textReports;
}

void web_page_offer_file(const char* name, const char* bytes, int length) {
  gPage.offers.push_back({gPage.now, {name, std::string(bytes, static_cast<std::size_t>(length))}});
}

void web_page_keep_begin() {
  gPage.keeping.clear();
}

void web_page_keep_file(const char* name, const char* bytes, int length) {
  gPage.keeping.push_back({name, std::string(bytes, static_cast<std::size_t>(length))});
}

void web_page_keep_withheld(const char* name) {
  gPage.keeping.push_back({.name = name, .bytes = {}, .withheld = true});
}

void web_page_keep_end() {
  // Files join the record only here, so a keep that never ends leaves no entry.
  gPage.keeps.push_back({gPage.now, gPage.keeping});
}

void web_page_ended(int code, const char* report, int length) {
  gPage.endedWith = code;
  gPage.report.assign(report, static_cast<std::size_t>(length));
}
}
