#pragma once

// The seven application forms: their menu lines with the completed and save
// marks, file names, field layouts, pictures, and the values typed into them.

#include <cstdint>
#include <span>

#include "screen/pstring.h"

namespace app {

using screen::PString;

inline constexpr int kFormKinds = 7;
inline constexpr char kDot = '\xFA';  // "·", byte 250

struct FieldDef {
  PString Label;  // always 22 characters: name in 20, "│" (179), a space
  std::uint8_t Column;
  std::uint8_t Row;
  std::uint8_t Width;
};

using FieldLayout = std::span<const FieldDef>;

extern const FieldLayout ArtistLayout;  // 19 fields, kinds 1-5
extern const FieldLayout BoardLayout;   // 19 fields, kind 6
extern const FieldLayout SiteLayout;    // 16 fields, kind 7

struct FormKindInfo {
  const char* Name;      // "ans" ... "ftp"
  const char* FileName;  // "ans_app.qel" ... "ftp_app.qel"
  FieldLayout Layout;
  std::uint8_t Picture;  // ShowFormPicture argument: 0 artist, 1 board, 2 site
  std::uint8_t FieldCount;
};

// Kinds are numbered 1-7 in menu order.
const FormKindInfo& FormCatalogue(int kind);

// The menu line of a kind: 7 characters, the 6th the completed mark ("·" or
// "c"), the 7th the save mark ("·" or "s").
PString& MenuEntry(int kind);
inline constexpr int kCompletedMark = 5;  // 0-based positions in MenuEntry
inline constexpr int kSaveMark = 6;

// The values of a kind, FieldCount of them, value i for field i (1-based).
std::span<PString> FormValues(int kind);
PString& FormValue(int kind, int field);

// Puts every menu entry and value back to its start-up state.
void ResetFormCatalogue();

}  // namespace app
