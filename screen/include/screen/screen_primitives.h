#pragma once

// Cell-level writes to the text screen, the video buffer choice, cursor
// hiding, millisecond and retrace waits, and the flash-in of a text.

#include <cstdint>

#include "screen/pstring.h"

namespace screen {

// Chosen once at start-up by the colour test and never revised.
extern std::uint16_t VideoSegment;
extern std::uint16_t RectVideoSegment;
// Kept by HideCursor for RestoreCursor; nothing nests the calls.
extern std::uint16_t SavedCursorShape;

// Positions are 1-based, column 1-80 and row 1-25. A cell off the screen is
// dropped, so no caller can overrun the video buffer.
void PutCell(int column, int row, std::uint8_t character, std::uint8_t attr);
void PutString(int column, int row, std::uint8_t attr, const PString& text);
void PutAttr(int column, int row, std::uint8_t attr);

bool IsColourDisplay();
void SelectVideoBuffer();
void SelectRectVideoBuffer();

std::uint16_t GetCursorShape();
void SetCursorShape(std::uint16_t shape);
void HideCursor();
void RestoreCursor();

void WaitMs(std::uint16_t milliseconds);
// Returns at the start of the next vertical retrace; called during one, at
// the start of the following one.
void WaitRetrace();

void FlashText(int column, int row, std::uint8_t attr, const PString& text);
void FlashCentred(int row, std::uint8_t attr, const PString& text);

// The cell memory at VideoSegment (what the primitives and the picture
// transitions write).
std::uint8_t* VideoBuffer();

}  // namespace screen
