#pragma once

// The page as the web console's tests play it: a virtual clock that every
// await moves on, keys that arrive at set times, and a record of what the
// console gave the page (pictures, offered files, kept sessions, the end).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "web/create_console.h"
#include "web/web_console.h"

namespace web {

struct PageAwait {
  double at;  // page time, ms
  double milliseconds;
  bool wakeOnInput;
};

struct PageRect {
  int x, y, width, height;
  friend bool operator==(const PageRect&, const PageRect&) = default;
};

struct PagePicture {
  double at;
  std::vector<std::uint8_t> rgba;  // the whole picture
  PageRect put;                    // the part the page puts on the canvas
};

struct PageCursor {
  double at;
  PageRect lit;  // height 0: hidden
  std::uint32_t rgb;
  double frameZeroMs, frameMs;
};

struct PageOffer {
  double at;
  KeptFile file;
};

struct PageKeep {
  double at;
  std::vector<KeptFile> files;  // withheld ones by name only
};

struct PageKeys {
  double at;
  std::string bytes;
};

// Thrown when the program would wait past the page's end: the tab closes.
struct PageClosed {};
// Thrown by the page's exit.
struct PageExit {
  int code;
};

struct FakePage {
  double now = 1000;              // the page has been loading for a second
  double closesAt = 1e12;         // no await goes past this
  WebBackend* backend = nullptr;  // where arriving keys go
  std::vector<PageKeys> keys;     // still to come, in time order
  std::u32string heldText;        // a paste the page holds, not yet taken
  std::vector<int> textTaken;     // code points handed over by each take
  std::vector<PageAwait> awaits;
  std::vector<PagePicture> pictures;
  std::vector<PageCursor> cursors;
  std::vector<PageOffer> offers;
  std::vector<PageKeep> keeps;
  std::string text;  // the last screen text the mirror got
  int cursorRow = 0;
  int textReports = 0;
  std::optional<int> endedWith;
  std::string report;

  std::vector<KeptFile> keeping;  // between keep_begin and keep_end
};

// The one page the console's calls reach; fresh for each test.
FakePage& ThePage();
void ResetThePage();

}  // namespace web
