#include "bytestream/cursor_appearance.h"

namespace bytestream {

CursorAppearance AppearanceOfCursor(const screen::CursorState& cursor) {
  CursorAppearance a;
  a.column = cursor.column;
  a.row = cursor.row;
  int startByte = cursor.shape >> 8;
  int start = startByte & 0x1F;
  int end = cursor.shape & 0x1F;
  a.visible = (startByte & 0x20) == 0 && start <= end;
  // Shapes up to line 7 are in the CGA's 8-line cell, which the BIOS keeps
  // for compatibility; larger ones address the VGA's 16 lines.
  int cellLines = end < 8 ? 8 : 16;
  a.style = start < cellLines / 2 ? CursorStyle::Block : CursorStyle::Underline;
  return a;
}

}  // namespace bytestream
