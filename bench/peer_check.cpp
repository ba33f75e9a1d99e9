/*
 * Replays ncurses' frames in a libvterm terminal and compares the result with the images it was
 * asked to draw. PeerMismatch feeds the frames in order to one TerminalScreen, which holds the
 * emulator's state between them, and compares after each. Colours are turned back into the numbers
 * the peer was given, so that a cell is checked with a plain comparison. An empty string means a
 * match; other text names the first difference.
 */
#include "peer_check.h"

#include <vterm.h>

#include <cstdio>
#include <memory>

namespace bench {
namespace {

// libvterm reads only the two-colon form of direct colour (38:2:r:g:b);
// xterm-direct writes the standard one with an empty colour space id
// (38:2::r:g:b). Same meaning, so the check rewrites it; the byte counts are
// taken from what ncurses wrote.
std::string AsLibvtermReadsIt(std::string bytes) {
  for (const char* form : {"38:2::", "48:2::"}) {
    for (std::size_t at = bytes.find(form); at != std::string::npos; at = bytes.find(form, at)) {
      // Offset 5 is the second of the two colons: "38:2::10:20:30" becomes "38:2:10:20:30", which
      // the search no longer matches.
      bytes.erase(at + 5, 1);
    }
  }
  return bytes;
}

// The colour as the peer was asked for it. Under xterm-direct ncurses sends
// direct values below 8 as the ANSI colours 0-7 (its setaf does), so an
// indexed colour below 8 stands for that value.
int AskedColour(const VTermColor& c, PeerColours colours) {
  // The default test comes first, as libvterm's default colours carry an indexed or RGB value as
  // well. The results -1 and -2 equal no colour asked for, so they show up as a mismatch.
  if (VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    if (colours == PeerColours::Direct && c.indexed.idx >= 8) return -2;
    return c.indexed.idx;
  }
  if (colours != PeerColours::Direct) return -2;
  return c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue;
}

std::string Where(int column, int row) {
  return "(" + std::to_string(column) + "," + std::to_string(row) + ")";
}

std::string Colour(int c) {
  if (c == -1) return "the default colour";
  if (c == -2) return "a colour of another depth";
  char hex[16];
  std::snprintf(hex, sizeof hex, "%06x", static_cast<unsigned>(c));
  return hex;
}

struct Screen {
  bool cursorVisible = true;
  static int OnProp(VTermProp prop, VTermValue* value, void* self) {
    if (prop == VTERM_PROP_CURSORVISIBLE)
      static_cast<Screen*>(self)->cursorVisible = value->boolean;
    // 1 accepts the property; libvterm does not store a change its callback answers with 0.
    return 1;
  }
};

std::string FrameMismatch(VTermScreen* vs, VTermState* state, const Screen& screen,
                          const PeerImage& image, PeerColours colours) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const PeerCell& want = image.cells[(row - 1) * 80 + column - 1];
      VTermScreenCell cell{};
      vterm_screen_get_cell(vs, VTermPos{row - 1, column - 1}, &cell);
      // A cell with no character, such as an erased one, counts as a space.
      char32_t glyph = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      if (glyph != want.glyph) return Where(column, row) + ": glyph";
      if (int shown = AskedColour(cell.bg, colours); shown != want.background) {
        return Where(column, row) + ": background " + Colour(shown) + " for " +
               Colour(want.background);
      }
      if (want.glyph == U' ') continue;
      if (int shown = AskedColour(cell.fg, colours); shown != want.foreground) {
        return Where(column, row) + ": foreground " + Colour(shown) + " for " +
               Colour(want.foreground);
      }
      if (bool(cell.attrs.blink) != want.blink) return Where(column, row) + ": blink";
    }
  }
  // One flag says visible and the other hidden, so equal values mean a difference.
  if (screen.cursorVisible == image.cursorHidden) return "the cursor's visibility";
  if (!image.cursorHidden) {
    VTermPos pos;
    vterm_state_get_cursorpos(state, &pos);
    if (pos.row + 1 != image.cursorRow || pos.col + 1 != image.cursorColumn) {
      return "the cursor's place";
    }
  }
  return {};
}

}  // namespace

// libvterm keeps the addresses of callbacks and props, so they live in this heap block and stay
// put as long as the terminal does. The screen belongs to vt and is not freed separately.
struct TerminalScreen::Parts {
  std::unique_ptr<VTerm, void (*)(VTerm*)> vt{vterm_new(25, 80), vterm_free};
  VTermScreen* screen = nullptr;
  Screen props;
  VTermScreenCallbacks callbacks{};
};

TerminalScreen::TerminalScreen() : parts_(std::make_unique<Parts>()) {
  vterm_set_utf8(parts_->vt.get(), 1);
  parts_->screen = vterm_obtain_screen(parts_->vt.get());
  parts_->callbacks.settermprop = &Screen::OnProp;
  vterm_screen_set_callbacks(parts_->screen, &parts_->callbacks, &parts_->props);
  // Comes after the callbacks are set, so that properties changed by the reset reach props.
  vterm_screen_reset(parts_->screen, 1);
}

// Defined here because deleting Parts needs its full definition.
TerminalScreen::~TerminalScreen() = default;

void TerminalScreen::Feed(std::string_view bytes) {
  std::string readable = AsLibvtermReadsIt(std::string(bytes));
  vterm_input_write(parts_->vt.get(), readable.data(), readable.size());
  vterm_screen_flush_damage(parts_->screen);
}

std::string TerminalScreen::Mismatch(const PeerImage& image, PeerColours colours) const {
  return FrameMismatch(parts_->screen, vterm_obtain_state(parts_->vt.get()), parts_->props, image,
                       colours);
}

// Stops at the first bad frame, as later ones build on the same screen; frame numbers count from
// 0.
std::string PeerMismatch(const std::vector<PeerImage>& images,
                         const std::vector<std::string>& frames, PeerColours colours) {
  if (images.size() != frames.size()) return "not one frame per image";
  TerminalScreen screen;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    screen.Feed(frames[i]);
    std::string m = screen.Mismatch(images[i], colours);
    if (!m.empty()) return "frame " + std::to_string(i) + ": " + m;
  }
  return {};
}

}  // namespace bench
