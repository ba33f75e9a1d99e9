#include "app/form_editor.h"

#include <span>

#include "app/form_catalogue.h"
#include "app/picture_area.h"
#include "screen/key_codes.h"
#include "screen/screen_primitives.h"
#include "toolkit/line_editor.h"
#include "toolkit/window.h"

namespace app {

namespace {

using screen::PString;

constexpr std::uint8_t kRestingAttr = 0x07;
constexpr std::uint8_t kFillerAttr = 0x08;
constexpr int kBoardKind = 6;
constexpr int kBoardPasswordField = 4;

// The line editor's results the editor acts on.
constexpr std::uint8_t kResultEnter = 0;
constexpr std::uint8_t kResultEsc = screen::kKeyEsc;
constexpr std::uint8_t kResultUp = screen::kScanUp;
constexpr std::uint8_t kResultDown = screen::kScanDown;

// The editor window's frame corner; fields are edited relative to it.
constexpr std::uint8_t kEditorX1 = 3;
constexpr std::uint8_t kEditorY1 = 2;

// The state of one EditForm call; only the values outlive it.
struct FormEditor {
  int kind;
  FieldLayout layout;
  int FieldCount;
  std::span<PString> values;
  int CurrentField = 1;
};

void PaintStoredField(const FormEditor& editor, int field) {
  const FieldDef& def = editor.layout[field - 1];
  const PString& value = editor.values[field - 1];
  PaintField(def.Column, def.Row, kRestingAttr, def.Width,
             IsSecretField(editor.kind, field)
                 ? RepeatChar(kSecretMask, static_cast<std::int16_t>(value.size()))
                 : value);
}

void NextField(FormEditor& editor) {
  PaintStoredField(editor, editor.CurrentField);
  editor.CurrentField = editor.CurrentField == editor.FieldCount ? 1 : editor.CurrentField + 1;
}

void PreviousField(FormEditor& editor) {
  PaintStoredField(editor, editor.CurrentField);
  editor.CurrentField = editor.CurrentField == 1 ? editor.FieldCount : editor.CurrentField - 1;
}

std::uint8_t EditCurrentField(FormEditor& editor, toolkit::Window& EditorWindow) {
  const FieldDef& def = editor.layout[editor.CurrentField - 1];
  bool secret = IsSecretField(editor.kind, editor.CurrentField);
  return toolkit::EditLine(static_cast<std::uint8_t>(def.Column - kEditorX1),
                           static_cast<std::uint8_t>(def.Row - kEditorY1),
                           editor.values[editor.CurrentField - 1],
                           {.maxLength = static_cast<std::uint16_t>(def.Width),
                            .fillChar = kDot,
                            .maskChar = secret ? kSecretMask : '\0',
                            .startEmpty = false,
                            .masked = secret,
                            .numericOnly = false,
                            .returnExtendedKeys = true,
                            .returnOnEsc = true},
                           EditorWindow);
}

}  // namespace

bool IsSecretField(int kind, int field) {
  return kind == kBoardKind && field == kBoardPasswordField;
}

PString RepeatChar(char ch, std::int16_t n) {
  PString text;
  for (int i = 0; i < n; ++i) text.Append(ch);  // a full text drops the rest
  return text;
}

void PaintField(std::uint8_t column, std::uint8_t row, std::uint8_t attr, std::uint8_t width,
                const PString& value) {
  screen::PutString(column, row, attr, value);
  auto n = static_cast<std::int16_t>(width - static_cast<int>(value.size()));
  screen::PutString(column + static_cast<int>(value.size()), row, kFillerAttr, RepeatChar(kDot, n));
}

void EditForm(int kind) {
  const FormKindInfo& info = FormCatalogue(kind);
  FormEditor editor{kind, info.Layout, info.FieldCount, FormValues(kind)};

  ShowFormPicture(info.Picture);
  for (int field = 1; field <= editor.FieldCount; ++field) PaintStoredField(editor, field);

  // Opened without drawing: the window only gives the line editor its origin
  // and the editing colour.
  toolkit::WindowPtr EditorWindow = toolkit::Init(
      kEditorX1, kEditorY1, 78, 13, PString(), toolkit::DarkScheme, toolkit::SingleFrame, 0, false);
  EditorWindow->Open(false, 0, 0);
  editor.CurrentField = 1;
  screen::RestoreCursor();

  // Only Esc closes the form: keys typed ahead (a paste, key repeat, a slow
  // line) belong to the fields, not to the menu.
  bool LeaveForm = false;
  while (!LeaveForm) {
    switch (EditCurrentField(editor, *EditorWindow)) {
      case kResultEnter:
      case kResultDown:
        NextField(editor);
        break;
      case kResultUp:
        PreviousField(editor);
        break;
      case kResultEsc:
        LeaveForm = true;  // the field keeps its editing look until the title covers it
        break;
      default:
        break;  // any other extended key: the same field again
    }
  }

  screen::HideCursor();
  toolkit::Done(EditorWindow);
  ShowTitlePicture();
}

}  // namespace app
