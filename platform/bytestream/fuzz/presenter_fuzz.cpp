// Random screens and random runs of frames through the presenter, its bytes
// fed to a real terminal emulator (libvterm). After every frame the
// terminal must show exactly the video memory, glyph and colours per cell,
// and the cursor; and the bytes must hold no control sequence but the
// presenter's own, whatever the screen holds.
//
// Input: byte 0 the terminal (bits 0-1 colour mode: 24-bit, 256, 16, the
// PC palette; bit 2 UTF-8, bit 3 synchronized updates, bits 4-7 its size),
// byte 1 the first screen (bit 0 a random palette, bits 1-7 the seed of its
// cells), then operations, one byte each followed by their operands.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "bytestream/presenter.h"
#include "fuzz_failure.h"
#include "fuzz_input.h"
#include "support/snapshot_builder.h"
#include "support/vterm_screen.h"
#include "support/vterm_screen_check.h"
#include "terminal_output_check.h"

namespace bytestream_fuzz {
namespace {

using bytestream::ColourMode;
using bytestream::Presenter;
using bytestream::TerminalCaps;
using screen::Snapshot;

constexpr std::string_view kBeginUpdate = "\x1b[?2026h";
constexpr std::string_view kEndUpdate = "\x1b[?2026l";

struct TerminalSize {
  int columns, rows;
};
constexpr TerminalSize kSizes[] = {{80, 25}, {80, 24}, {81, 26}, {100, 30}, {120, 40}, {132, 50}};

// Whether a terminal shows `a` and `b` alike for certain: per cell the same
// glyph byte (or a blank in both: 0, space and 255 show no ink), the same
// background and, where there is ink, the same foreground and blink; the
// same cursor, or the hidden cursor in both. Images that only look alike
// through the colour mode's rounding count as different here.
bool LookAlike(const Snapshot& a, const Snapshot& b) {
  auto blank = [](std::uint8_t glyph) { return glyph == 0 || glyph == ' ' || glyph == 255; };
  auto colour = [](const Snapshot& image, int pcColour) {
    return image.dac[screen::DacIndexOfColour(pcColour)];
  };
  for (int i = 0; i < screen::kVideoBytes; i += 2) {
    std::uint8_t glyphA = a.video[i], glyphB = b.video[i];
    std::uint8_t attrA = a.video[i + 1], attrB = b.video[i + 1];
    if (blank(glyphA) != blank(glyphB) || (!blank(glyphA) && glyphA != glyphB)) return false;
    if (!(colour(a, (attrA >> 4) & 7) == colour(b, (attrB >> 4) & 7))) return false;
    if (blank(glyphA)) continue;
    if (!(colour(a, attrA & 15) == colour(b, attrB & 15)) || (attrA & 0x80) != (attrB & 0x80)) {
      return false;
    }
  }
  bool hidden = a.cursor.shape == screen::kHiddenCursorShape;
  return a.cursor.shape == b.cursor.shape && (hidden || a.cursor == b.cursor);
}

// Changes the emulated screen the ways the program does: cells and boxes
// written, blocks of rows moved by one, palette entries set and faded, the
// cursor placed and reshaped, the whole screen redrawn.
class ScreenChanges {
 public:
  ScreenChanges(FuzzInput& input, Snapshot& image, unsigned seed)
      : input_(input), image_(image), random_(seed) {}

  // Mostly the glyphs and colours of the program's screens, every byte
  // possible.
  std::uint8_t RandomGlyph() {
    static constexpr std::uint8_t kCommon[] = {' ',  '$',  'a',  'S', 0xFA, 0xB3, 0xC4, 0xDB,
                                               0xDC, 0xDF, 0xB0, 0,   255,  0x1B, 0x9B, 0x07};
    if (random_() % 3 == 0) return static_cast<std::uint8_t>(random_());
    return kCommon[random_() % std::size(kCommon)];
  }
  std::uint8_t RandomAttr() {
    static constexpr std::uint8_t kCommon[] = {0x03, 0x07, 0x08, 0x0B, 0x0F, 0x3B, 0x78, 0x7F};
    if (random_() % 3 == 0) return static_cast<std::uint8_t>(random_());
    return kCommon[random_() % std::size(kCommon)];
  }

  void RandomScreen() {
    for (int i = 0; i < screen::kVideoBytes; i += 2) {
      image_.video[i] = RandomGlyph();
      image_.video[i + 1] = RandomAttr();
    }
  }

  void RandomPalette() {
    for (screen::Rgb& e : image_.dac) e = RandomRgb();
  }

  void WriteCells() {
    int column = input_.Number(1, 80), row = input_.Number(1, 25), n = input_.Number(1, 16);
    for (int c = column; c < std::min(81, column + n); ++c) {
      Cell(c, row)[0] = input_.Byte();
      Cell(c, row)[1] = input_.Byte();
    }
  }

  void FillBox() {
    int left = input_.Number(1, 80), top = input_.Number(1, 25);
    int right = input_.Number(left, 80), bottom = input_.Number(top, 25);
    std::uint8_t glyph = input_.Byte(), attr = input_.Byte();
    for (int r = top; r <= bottom; ++r) {
      for (int c = left; c <= right; ++c) {
        Cell(c, r)[0] = glyph;
        Cell(c, r)[1] = attr;
      }
    }
  }

  // Rows top..bottom move by one row; the row that comes in is new.
  void MoveBlock(int top, int bottom, bool up) {
    if (top >= bottom) return;
    int incoming = support::MoveRows(image_, top, bottom, up);
    std::uint8_t attr = RandomAttr();
    for (int c = 1; c <= screen::kColumns; ++c) {
      Cell(c, incoming)[0] = RandomGlyph();
      Cell(c, incoming)[1] = random_() % 5 == 0 ? RandomAttr() : attr;
    }
  }

  void MoveSomeBlock() {
    int top = input_.Number(1, 24);
    int bottom = input_.Number(top + 1, 25);
    MoveBlock(top, bottom, (input_.Byte() & 1) != 0);
  }

  // Rows alike, as a picture's plain background is: scrolls find many
  // candidate blocks in them.
  void RowsAlike() {
    int top = input_.Number(1, 25), bottom = input_.Number(top, 25);
    std::uint8_t glyph = input_.Byte(), attr = input_.Byte();
    for (int r = top; r <= bottom; ++r) {
      for (int c = 1; c <= screen::kColumns; ++c) {
        Cell(c, r)[0] = c % 7 == 0 ? 'S' : glyph;
        Cell(c, r)[1] = attr;
      }
    }
  }

  void SetDacEntry() {
    screen::Rgb& e = image_.dac[input_.Byte()];
    e = {Level(input_.Byte()), Level(input_.Byte()), Level(input_.Byte())};
  }

  // One pass of the fade: every component one level down.
  void FadePass() {
    for (screen::Rgb& e : image_.dac) {
      for (std::uint8_t* v : {&e.red, &e.green, &e.blue}) {
        if (*v > 0) --*v;
      }
    }
  }

  void StandardPalette() { image_.dac = screen::StandardVgaPalette(); }

  void PlaceCursor() {
    image_.cursor.column = input_.Number(1, 80);
    image_.cursor.row = input_.Number(1, 25);
    image_.cursor.shape = input_.Word();
  }

 private:
  // The DAC holds 6-bit levels.
  static std::uint8_t Level(std::uint8_t b) { return b & 63; }
  screen::Rgb RandomRgb() {
    return {Level(static_cast<std::uint8_t>(random_())),
            Level(static_cast<std::uint8_t>(random_())),
            Level(static_cast<std::uint8_t>(random_()))};
  }
  std::uint8_t* Cell(int column, int row) { return &image_.video[screen::CellOffset(column, row)]; }

  FuzzInput& input_;
  Snapshot& image_;
  std::mt19937 random_;
};

// What another program leaves on the terminal before the first paint or
// while the program is stopped: text in every cell in its own colours,
// scroll margins, the cursor anywhere.
std::string ForeignScreen(TerminalSize size) {
  std::string bytes = "\x1b[0;33;44m\x1b[2J";
  for (int row = 1; row <= size.rows; ++row) {
    bytes += "\x1b[" + std::to_string(row) + "H\x1b[3" + std::to_string(row % 8) + "m";
    for (int column = 1; column <= size.columns; ++column) {
      bytes += static_cast<char>('!' + (row * 7 + column) % 90);
    }
  }
  return bytes + "\x1b[3;7r\x1b[12;30H\x1b[0m";
}

// The presenter in front of a libvterm terminal, every frame checked.
class CheckedPresenter {
 public:
  CheckedPresenter(TerminalCaps caps, TerminalSize size)
      : caps_(caps), size_(size), presenter_(caps), vt_(size.columns, size.rows, caps.utf8) {
    presenter_.SetTerminalRows(size.rows);
    vt_.Feed(ForeignScreen(size_));
  }

  void Show(const Snapshot& image) {
    std::string bytes = presenter_.Frame(image);
    if (!repaint_ && LookAlike(image, shown_)) {
      Check(bytes.empty(), "a frame in which nothing visible changed writes bytes");
    }
    CheckOwnSequences(bytes);
    vt_.Feed(bytes);
    if (::testing::AssertionResult shows = support::TerminalShows(vt_, image, caps_); !shows) {
      Fail("the terminal does not show the video memory", shows.message());
    }
    shown_ = image;
    repaint_ = false;
  }

  // The terminal was someone else's for a while (the program stopped, the
  // terminal resized).
  void Invalidate() {
    vt_.Feed(ForeignScreen(size_));
    presenter_.Invalidate();
    repaint_ = true;
  }

  void SizeNotice(int columns, int rows) {
    std::string bytes = presenter_.SizeNotice(columns, rows);
    CheckOwnSequences(bytes);
    vt_.Feed(bytes);
    repaint_ = true;
  }

 private:
  void CheckOwnSequences(std::string_view bytes) {
    if (bytes.empty()) return;
    if (caps_.synchronizedUpdate) {
      Check(bytes.substr(0, kBeginUpdate.size()) == kBeginUpdate &&
                bytes.size() >= kBeginUpdate.size() + kEndUpdate.size() &&
                bytes.substr(bytes.size() - kEndUpdate.size()) == kEndUpdate,
            "a frame outside its synchronized-update brackets");
    } else {
      Check(bytes.find(kBeginUpdate) == std::string_view::npos,
            "synchronized updates sent to a terminal without them");
    }
    if (std::optional<std::string> foreign =
            ForeignControl(bytes, caps_.utf8, caps_.colour == ColourMode::Monochrome)) {
      Fail("a frame holds a control sequence that is not the presenter's", *foreign);
    }
    Check(!LeavesScrollMarginsSet(bytes), "a frame leaves scroll margins set");
  }

  TerminalCaps caps_;
  TerminalSize size_;
  Presenter presenter_;
  support::VtermScreen vt_;
  Snapshot shown_{};
  bool repaint_ = true;
};

TerminalCaps CapsOf(std::uint8_t b) {
  static constexpr ColourMode kModes[] = {
      ColourMode::TrueColour, ColourMode::Palette256, ColourMode::Ansi16, ColourMode::PcPalette,
      ColourMode::TrueColour, ColourMode::Palette256, ColourMode::Ansi16, ColourMode::Monochrome};
  // Bit 7 (clear in the seeds' sizes) turns the PC palette into no colours;
  // the cursor's colour shares bit 4 with the size.
  return {.colour = kModes[(b & 3) | ((b >> 7) & 1) << 2],
          .utf8 = (b & 4) != 0,
          .synchronizedUpdate = (b & 8) != 0,
          .cursorColour = (b & 16) != 0};
}

// The operations the input is made of. Moves of the picture area take one
// frame per row moved, as the transitions do.
enum Operation : std::uint8_t {
  kWriteCells,
  kFillBox,
  kTitleRises,  // rows 2-14 move up into rows 1-13, a new row 14 comes in
  kFormDrops,   // rows 1-13 move down into rows 2-14, a new row 1 comes in
  kMoveBlock,
  kSetDacEntry,
  kFadePass,
  kPlaceCursor,
  kRandomScreen,
  kShow,
  kInvalidate,
  kSizeNotice,
  kStandardPalette,
  kRowsAlike,
  kOperations
};

void Run(FuzzInput& input) {
  std::uint8_t terminal = input.Byte();
  std::uint8_t first = input.Byte();
  TerminalCaps caps = CapsOf(terminal);
  CheckedPresenter presenter(caps, kSizes[(terminal >> 4) % std::size(kSizes)]);

  Snapshot image;
  image.dac = screen::StandardVgaPalette();
  image.cursor = {1, 1, screen::kHiddenCursorShape};
  ScreenChanges changes(input, image, first >> 1);
  changes.RandomScreen();
  if (first & 1) changes.RandomPalette();
  presenter.Show(image);

  while (!input.empty()) {
    auto operation = static_cast<Operation>(input.Byte() % kOperations);
    switch (operation) {
      case kWriteCells:
        changes.WriteCells();
        break;
      case kFillBox:
        changes.FillBox();
        break;
      case kTitleRises:
      case kFormDrops: {
        bool rises = operation == kTitleRises;
        for (int step = input.Number(1, 14); step > 0; --step) {
          changes.MoveBlock(1, 14, rises);
          presenter.Show(image);
        }
        break;
      }
      case kMoveBlock:
        changes.MoveSomeBlock();
        break;
      case kSetDacEntry:
        changes.SetDacEntry();
        break;
      case kFadePass:
        changes.FadePass();
        presenter.Show(image);
        break;
      case kPlaceCursor:
        changes.PlaceCursor();
        break;
      case kRandomScreen:
        changes.RandomScreen();
        break;
      case kShow:
        presenter.Show(image);
        break;
      case kInvalidate:
        presenter.Invalidate();
        presenter.Show(image);
        break;
      case kSizeNotice: {
        int columns = input.Number(1, 79);
        presenter.SizeNotice(columns, input.Number(1, 24));
        presenter.Show(image);
        break;
      }
      case kStandardPalette:
        changes.StandardPalette();
        break;
      case kRowsAlike:
        changes.RowsAlike();
        break;
      case kOperations:
        break;
    }
  }
  presenter.Show(image);
}

}  // namespace
}  // namespace bytestream_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bytestream_fuzz::FuzzInput input(data, size);
  bytestream_fuzz::Run(input);
  return 0;
}
