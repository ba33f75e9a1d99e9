/*
 * Paints the form menu and carries out its commands. Selected is both the kind under the bar and
 * its row in MenuWindow, and the marks are characters inside the entry texts, so a change to
 * either shows only after a repaint. MenuWindow must exist before any painting.
 */
#include "app/main_menu.h"

#include "app/form_catalogue.h"
#include "app/form_editor.h"
#include "app/main_screen.h"
#include "screen/screen_primitives.h"

namespace app {

std::uint8_t Selected = 1;

namespace {

constexpr std::uint8_t kEntryAttr = 0x03;
constexpr std::uint8_t kBarAttr = 0x3B;
constexpr std::uint8_t kDimmedEntryAttr = 0x08;
constexpr std::uint8_t kDimmedBarAttr = 0x78;

void PaintEntry(int kind, std::uint8_t attr) {
  MenuWindow->WriteAt(1, static_cast<std::uint8_t>(kind), attr, MenuEntry(kind));
}

void PaintAll(std::uint8_t entryAttr, std::uint8_t barAttr) {
  for (int kind = 1; kind <= kFormKinds; ++kind) {
    PaintEntry(kind, kind == Selected ? barAttr : entryAttr);
  }
}

}  // namespace

void PaintMenu() {
  PaintAll(kEntryAttr, kBarAttr);
}

void PaintMenuDimmed() {
  PaintAll(kDimmedEntryAttr, kDimmedBarAttr);
}

void MoveBarUp() {
  if (Selected == 1) return;
  screen::WaitRetrace();
  // The old row loses the bar before Selected moves on; afterwards its number would be gone.
  PaintEntry(Selected, kEntryAttr);
  --Selected;
  PaintEntry(Selected, kBarAttr);
}

void MoveBarDown() {
  if (Selected == kFormKinds) return;
  screen::WaitRetrace();
  PaintEntry(Selected, kEntryAttr);
  ++Selected;
  PaintEntry(Selected, kBarAttr);
}

void ToggleSaveMark() {
  PString& entry = MenuEntry(Selected);
  // A form not yet completed keeps its save mark as it is.
  if (entry[kCompletedMark] == 'c') entry[kSaveMark] = entry[kSaveMark] == 's' ? kDot : 's';
  PaintMenu();
}

void OpenSelectedForm() {
  PaintMenuDimmed();
  PString& entry = MenuEntry(Selected);
  // Both marks are set before the editor starts, so opening a form is enough to tag it for saving.
  entry[kCompletedMark] = 'c';
  entry[kSaveMark] = 's';
  EditForm(Selected);
  PaintMenu();
}

}  // namespace app
