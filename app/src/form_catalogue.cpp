/*
 * Keeps constant field tables and a constant catalogue beside two mutable arrays, the menu lines
 * and the typed values. Kinds and fields count from 1 for callers and from 0 in the arrays, so the
 * accessors subtract 1. The references and spans they hand out point into static storage: a write
 * through them changes the shared state directly.
 */
#include "app/form_catalogue.h"

#include <array>
#include <cassert>

namespace app {
namespace {

// "│" (byte 179) ends every label's 20-character name, then one space.
constexpr std::array<FieldDef, 19> kArtistFields{{
    {"handle              \xB3 ", 19, 3, 25},  {"real name           \xB3 ", 19, 4, 25},
    {"voice phone         \xB3 ", 19, 5, 25},  {"data phone          \xB3 ", 19, 6, 25},
    {"email adress        \xB3 ", 19, 7, 25},  {"snailmail adress    \xB3 ", 19, 8, 25},
    {"                    \xB3 ", 19, 9, 25},  {"                    \xB3 ", 19, 10, 25},
    {"current groups      \xB3 ", 19, 11, 25}, {"previous groups     \xB3 ", 19, 12, 25},
    {"handle abbreviation \xB3 ", 73, 3, 3},   {"birthday            \xB3 ", 68, 4, 8},
    {"years of experience \xB3 ", 73, 5, 3},   {"years of bbsing     \xB3 ", 73, 6, 3},
    {"user specified info \xB3 ", 49, 8, 27},  {"                    \xB3 ", 49, 9, 27},
    {"                    \xB3 ", 49, 10, 27}, {"                    \xB3 ", 49, 11, 27},
    {"                    \xB3 ", 49, 12, 27},
}};

// The position in the table is the field number, and the form editor masks field 4 of this kind by
// that number. An entry put in before the password would leave it readable on the screen.
constexpr std::array<FieldDef, 19> kBoardFields{{
    {"system operator     \xB3 ", 19, 3, 25},  {"sysop email         \xB3 ", 19, 4, 25},
    {"board name          \xB3 ", 19, 5, 25},  {"new user password   \xB3 ", 19, 6, 25},
    {"open hours          \xB3 ", 19, 7, 25},  {"other dists         \xB3 ", 19, 8, 25},
    {"board node 1:       \xB3 ", 19, 9, 25},  {"           2:       \xB3 ", 19, 10, 25},
    {"           3:       \xB3 ", 19, 11, 25}, {"           4:       \xB3 ", 19, 12, 25},
    {"storage space(mb)   \xB3 ", 71, 3, 5},   {"sysop selected info \xB3 ", 49, 5, 27},
    {"                    \xB3 ", 49, 6, 27},  {"                    \xB3 ", 49, 7, 27},
    {"                    \xB3 ", 49, 8, 27},  {"                    \xB3 ", 49, 9, 27},
    {"                    \xB3 ", 49, 10, 27}, {"                    \xB3 ", 49, 11, 27},
    {"                    \xB3 ", 49, 12, 27},
}};

// Width is both the painted slot and the longest text the editor accepts. The user load starts at
// column 38 with width 6 and so ends at column 43, like the 25-wide fields from column 19.
constexpr std::array<FieldDef, 16> kSiteFields{{
    {"system operator     \xB3 ", 19, 3, 25},
    {"sysop email         \xB3 ", 19, 4, 25},
    {"site name           \xB3 ", 19, 5, 25},
    {"site address        \xB3 ", 19, 6, 25},
    {"connection speed    \xB3 ", 19, 7, 25},
    {"storage size        \xB3 ", 19, 8, 25},
    {"maximum user load   \xB3 ", 38, 9, 6},
    {"sysop selected info \xB3 ", 49, 4, 27},
    {"                    \xB3 ", 49, 5, 27},
    {"                    \xB3 ", 49, 6, 27},
    {"                    \xB3 ", 49, 7, 27},
    {"                    \xB3 ", 49, 8, 27},
    {"                    \xB3 ", 49, 9, 27},
    {"                    \xB3 ", 49, 10, 27},
    {"                    \xB3 ", 49, 11, 27},
    {"                    \xB3 ", 49, 12, 27},
}};

// The row length of gValues, so it must be at least the largest FieldCount.
constexpr int kMostFields = 19;

// The menu lines as the program starts: name, "> ", and two "·" marks.
constexpr std::array<PString, kFormKinds> kMenuAtStart{
    "ans> \xFA\xFA", "asc> \xFA\xFA", "rip> \xFA\xFA", "vga> \xFA\xFA",
    "lit> \xFA\xFA", "bbs> \xFA\xFA", "ftp> \xFA\xFA",
};

// The marks sit at positions 5 and 6 because "ans> " fills 0 to 4.
constinit std::array<PString, kFormKinds> gMenuEntries = kMenuAtStart;

// 130 values in use: 19 for each of kinds 1-6 and 16 for the site kind.
constinit std::array<std::array<PString, kMostFields>, kFormKinds> gValues{};

}  // namespace

constinit const FieldLayout ArtistLayout{kArtistFields};
constinit const FieldLayout BoardLayout{kBoardFields};
constinit const FieldLayout SiteLayout{kSiteFields};

namespace {

// FieldCount must equal the length of the layout, since the editor uses it to index both layout
// and values. The spans are built from the arrays again because ArtistLayout and its like are not
// constexpr and cannot be read here.
constexpr std::array<FormKindInfo, kFormKinds> kCatalogue{{
    {"ans", "ans_app.qel", FieldLayout{kArtistFields}, 0, 19},
    {"asc", "asc_app.qel", FieldLayout{kArtistFields}, 0, 19},
    {"rip", "rip_app.qel", FieldLayout{kArtistFields}, 0, 19},
    {"vga", "vga_app.qel", FieldLayout{kArtistFields}, 0, 19},
    {"lit", "lit_app.qel", FieldLayout{kArtistFields}, 0, 19},
    {"bbs", "bbs_app.qel", FieldLayout{kBoardFields}, 1, 19},
    {"ftp", "ftp_app.qel", FieldLayout{kSiteFields}, 2, 16},
}};

}  // namespace

const FormKindInfo& FormCatalogue(int kind) {
  assert(kind >= 1 && kind <= kFormKinds);
  return kCatalogue[kind - 1];
}

PString& MenuEntry(int kind) {
  assert(kind >= 1 && kind <= kFormKinds);
  return gMenuEntries[kind - 1];
}

// Cuts the row of 19 down to the fields in use, so kind 7 yields 16 values.
std::span<PString> FormValues(int kind) {
  return std::span<PString>(gValues[kind - 1]).first(FormCatalogue(kind).FieldCount);
}

PString& FormValue(int kind, int field) {
  assert(field >= 1 && field <= FormCatalogue(kind).FieldCount);
  return gValues[kind - 1][field - 1];
}

// Assigns in place, so references and spans obtained earlier stay valid and see the cleared
// values.
void ResetFormCatalogue() {
  gMenuEntries = kMenuAtStart;
  for (auto& values : gValues) {
    for (PString& value : values) value = PString();
  }
}

}  // namespace app
