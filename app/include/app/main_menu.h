#pragma once

// The light-bar menu of the seven forms in MenuWindow, with the completed
// and save marks at the end of each entry.

#include <cstdint>

namespace app {

// The highlighted form, 1-7.
extern std::uint8_t Selected;

// Entry i on interior row i of MenuWindow: 0x3B for Selected, else 0x03.
void PaintMenu();
// The same in 0x78 and 0x08, while a form is edited.
void PaintMenuDimmed();

// Each move waits for the start of a vertical retrace before it repaints the
// two entries; at the end of the menu it returns at once.
void MoveBarUp();
void MoveBarDown();

// Flips the save mark of a form that has been opened; repaints the menu in
// every case.
void ToggleSaveMark();

// Marks the highlighted form completed and to be saved, then edits it with
// the menu dimmed.
void OpenSelectedForm();

}  // namespace app
