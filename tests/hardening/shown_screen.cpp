/*
 * Copies the emulated screen into a flat list of cells plus the cursor, then compares two such
 * copies by what a viewer would see rather than by raw attributes. The result is text for a
 * failure message, so an empty string means equal.
 */
#include "shown_screen.h"

namespace hardening {
namespace {

// What a cell looks like: reverse video swaps the colours, and a blank
// shows its background only (and an underline in the foreground colour).
bool LookSame(const VTermScreenCell& a, const VTermScreenCell& b) {
  // Black on white and reversed white on black come out as the same pair here.
  const VTermColor& aFg = a.attrs.reverse ? a.bg : a.fg;
  const VTermColor& aBg = a.attrs.reverse ? a.fg : a.bg;
  const VTermColor& bFg = b.attrs.reverse ? b.bg : b.fg;
  const VTermColor& bBg = b.attrs.reverse ? b.fg : b.bg;
  const bool aBlank = a.chars[0] == 0 || a.chars[0] == ' ';
  const bool bBlank = b.chars[0] == 0 || b.chars[0] == ' ';
  if (aBlank != bBlank || !vterm_color_is_equal(&aBg, &bBg)) return false;
  if (a.attrs.underline != b.attrs.underline) return false;
  // Both cells are blank with equal backgrounds by now, so foreground, bold and blink cannot be
  // seen.
  if (aBlank && !a.attrs.underline) return true;
  return a.chars[0] == b.chars[0] && vterm_color_is_equal(&aFg, &bFg) &&
         a.attrs.bold == b.attrs.bold && a.attrs.blink == b.attrs.blink;
}

}  // namespace

ShownScreen ShownScreen::Of(const support::AppSession& app) {
  ShownScreen shown;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) shown.cells_.push_back(app.Cell(column, row));
  }
  shown.cursorColumn_ = app.cursorColumn();
  shown.cursorRow_ = app.cursorRow();
  shown.cursorVisible_ = app.cursorVisible();
  return shown;
}

std::string ShownScreen::DifferencesFrom(const ShownScreen& other,
                                         const std::function<bool(int, int)>& skip) const {
  std::string differences;
  int count = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (skip && skip(column, row)) continue;
      // Matches the order in which Of() stores the cells: column 19, row 3 is 2 * 80 + 18 = 178.
      const std::size_t i = static_cast<std::size_t>((row - 1) * 80 + column - 1);
      if (LookSame(cells_[i], other.cells_[i])) continue;
      // Counting goes on past the eight listed places; 11 differing cells end in "and 3 more
      // cells".
      if (++count <= 8) {
        differences += "(" + std::to_string(column) + "," + std::to_string(row) + ") ";
      }
    }
  }
  if (count > 8) differences += "and " + std::to_string(count - 8) + " more cells ";
  // A hidden cursor's place shows nowhere.
  const bool placeShows = cursorVisible_ || other.cursorVisible_;
  // `skip` does not cover the cursor, so a test that skips a field can still expect exactly "the
  // cursor".
  if (cursorVisible_ != other.cursorVisible_ ||
      (placeShows && (cursorColumn_ != other.cursorColumn_ || cursorRow_ != other.cursorRow_))) {
    differences += "the cursor";
  }
  return differences;
}

}  // namespace hardening
