/*
 * Paints one rectangle into the text screen cell by cell. The position comes from the arguments
 * rather than from the window's own corners, so one window can be drawn at several sizes; the
 * window supplies colours, frame characters, shadow kind and title. OpenState decides what is
 * painted: Draw governs frame and interior alone, while the shadow and the title each have their
 * own condition. Nothing is kept between calls.
 */
#include "draw_rect.h"

#include "screen/screen_primitives.h"

namespace toolkit {
namespace {

// Frame characters and colour bytes by role.
enum FramePiece { kTop, kBottom, kLeft, kRight, kTopLeft, kTopRight, kBottomLeft, kBottomRight };
// Positions in a ColourScheme; the values must match its byte order. 2 and 3 are left out because
// nothing here reads them.
enum ColourByte {
  kInterior = 0,
  kTitle = 1,
  kShadow = 4,
  kTopEdge = 5,
  kBottomEdge = 6,
  kLeftEdge = 7,
  kRightEdge = 8,
  kTopLeftCorner = 9,
  kTopRightCorner = 10,
  kBottomLeftCorner = 11,
  kBottomRightCorner = 12,
};

constexpr std::uint8_t kShadowPattern = 0xB0;  // ░
constexpr std::uint8_t kAttributeShadow = 2;

void DrawFrame(const Window& w, const OpenState& open, int left, int top, int right, int bottom) {
  // The last title column, inclusive: a 5-character title at column 10 ends at 14. An empty title
  // ends before it starts, so no column counts as under it.
  const int titleEnd = open.TitleCol + static_cast<int>(w.Title.size()) - 1;
  for (int c = left + 1; c <= right - 1; ++c) {
    const bool underTitle = open.TitleShown && open.TitleCol <= c && c <= titleEnd;
    if (!underTitle) screen::PutCell(c, top, w.Frame[kTop], w.Colours[kTopEdge]);
    screen::PutCell(c, bottom, w.Frame[kBottom], w.Colours[kBottomEdge]);
  }
  for (int r = top + 1; r <= bottom - 1; ++r) {
    screen::PutCell(left, r, w.Frame[kLeft], w.Colours[kLeftEdge]);
    screen::PutCell(right, r, w.Frame[kRight], w.Colours[kRightEdge]);
  }
  // The edge loops stop one cell short of the corners. If left equals right, the right-hand pieces
  // overwrite the left-hand ones.
  screen::PutCell(left, top, w.Frame[kTopLeft], w.Colours[kTopLeftCorner]);
  screen::PutCell(right, top, w.Frame[kTopRight], w.Colours[kTopRightCorner]);
  screen::PutCell(left, bottom, w.Frame[kBottomLeft], w.Colours[kBottomLeftCorner]);
  screen::PutCell(right, bottom, w.Frame[kBottomRight], w.Colours[kBottomRightCorner]);
}

void DrawInterior(const Window& w, int left, int top, int right, int bottom) {
  for (int c = left + 1; c <= right - 1; ++c) {
    for (int r = top + 1; r <= bottom - 1; ++r) screen::PutCell(c, r, ' ', w.Colours[kInterior]);
  }
}

void ShadeCell(const Window& w, int column, int row) {
  // Only the attribute changes here, so the text under the shadow stays readable; the other branch
  // replaces the character too.
  if (w.Shadow == kAttributeShadow) {
    screen::PutAttr(column, row, w.Colours[kShadow]);
  } else {
    screen::PutCell(column, row, kShadowPattern, w.Colours[kShadow]);
  }
}

// A band under the rectangle moved two columns right, and a band two columns
// wide right of it moved one row down.
void DrawShadow(const Window& w, int left, int top, int right, int bottom) {
  // For columns 10..20 and rows 5..8 this band covers columns 12..22 of row 9, and the loop below
  // covers columns 21 and 22 of rows 6..8. The bands do not overlap, so each cell is shaded once.
  for (int c = left + 2; c <= right + 2; ++c) ShadeCell(w, c, bottom + 1);
  for (int r = top + 1; r <= bottom; ++r) {
    ShadeCell(w, right + 1, r);
    ShadeCell(w, right + 2, r);
  }
}

void DrawTitle(const Window& w, const OpenState& open, int top) {
  for (std::size_t k = 0; k < w.Title.size(); ++k) {
    screen::PutCell(open.TitleCol + static_cast<int>(k), top, w.Title.Byte(k), w.Colours[kTitle]);
  }
}

}  // namespace

void DrawRect(const Window& window, const OpenState& open, int left, int top, int right,
              int bottom) {
  if (open.Draw) {
    DrawFrame(window, open, left, top, right, bottom);
    DrawInterior(window, left, top, right, bottom);
  }
  if (window.Shadow != 0) DrawShadow(window, left, top, right, bottom);
  if (open.TitleShown) DrawTitle(window, open, top);
}

}  // namespace toolkit
