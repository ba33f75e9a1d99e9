#pragma once

// The page's side of the web console (page_library.js, page_runtime.cpp):
// the few things the console asks of the browser. Off the browser a test
// supplies them.

#include <cstdint>

extern "C" {

// performance.now(): milliseconds since the page started loading.
double web_page_now();
// Ends the module's run with `code`; never returns.
void web_page_exit(int code);

// Puts the part of a 720x400 RGBA picture that changed on the canvas: the
// rectangle at x, y (pixels) of width by height, the rest as it was.
void web_page_show(const std::uint8_t* rgba, int x, int y, int width, int height);
// The hardware cursor, drawn and blinked by the page over the canvas: the
// pixel rectangle it lights (height 0: hidden), its colour (0xRRGGBB), and
// the console's clock as page time, frame 0 starting at `frameZeroMs`, each
// frame `frameMs` long: it is lit for 8 frames, then dark for 8.
void web_page_cursor(int x, int y, int width, int height, std::uint32_t rgb, double frameZeroMs,
                     double frameMs);
// Yields to the browser for `milliseconds` (below 0: no deadline), or until
// a key or a paste comes when `wakeOnInput` is set. The program resumes in
// the same call (Asyncify).
void web_page_await(double milliseconds, int wakeOnInput);
// Hands over up to `room` code points of text the page holds for the
// program (a paste), never splitting a CR LF; 0 once it holds none. The page
// keeps a paste of any size on its side until the keys before it are taken.
int web_page_take_text(char32_t* into, int room);
// The screen as text for the page's mirror for assistive technology:
// 25 rows of 80 characters (UTF-8, rows ended by LF), the 2000 attribute
// bytes, and the cursor (1-based; row 0 when it is hidden).
void web_page_text(const char* rows, const std::uint8_t* attributes, int cursorRow,
                   int cursorColumn);
// Offers a file the program wrote as a download; the page copies the bytes.
void web_page_offer_file(const char* name, const char* bytes, int length);
// Replaces the kept session with the files given between begin and end.
void web_page_keep_begin();
void web_page_keep_file(const char* name, const char* bytes, int length);
void web_page_keep_withheld(const char* name);
void web_page_keep_end();
// A line of text under the screen.
void web_page_notice(const char* line);
// The recruiter address of the run, UTF-8.
void web_page_recruiter(const char* address);
// The run is over: its exit code and the report it leaves (may be empty).
void web_page_ended(int code, const char* report, int length);
}
