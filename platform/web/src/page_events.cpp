// The page's key and paste events, called from page_shell.js while the
// program waits (never while it runs: the page has one thread).

#include <emscripten.h>

#include <cstdint>
#include <string>

#include "web/key_events.h"
#include "web/web_console.h"

namespace {

// Bits of the modifiers argument, as page_shell.js sets them.
constexpr int kShift = 1;
constexpr int kCtrl = 2;
constexpr int kAlt = 4;
constexpr int kAltGraph = 8;
constexpr int kMeta = 16;

}  // namespace

extern "C" {

// 1 when the key is one of the PC's (the page then keeps it from the
// browser), else 0.
EMSCRIPTEN_KEEPALIVE int web_key_event(const char* code, const char* key, std::uint32_t character,
                                       int modifiers) {
  web::KeyEvent event{.code = code,
                      .key = key,
                      .character = static_cast<char32_t>(character),
                      .shift = (modifiers & kShift) != 0,
                      .ctrl = (modifiers & kCtrl) != 0,
                      .alt = (modifiers & kAlt) != 0,
                      .altGraph = (modifiers & kAltGraph) != 0,
                      .meta = (modifiers & kMeta) != 0};
  std::string keys = web::PcKeysOf(event);
  if (keys.empty()) return 0;
  if (web::WebBackend* backend = web::WebBackend::Current()) backend->QueueKeys(keys);
  return 1;
}
}
