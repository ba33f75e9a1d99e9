#pragma once

// Steps of a run that the attacks share: waiting for the menu and for a
// form to stand, and reading how the program ended.

#include <optional>
#include <string>
#include <vector>

#include "support/app_session.h"
#include "support/scratch_dir.h"

namespace hardening {

using namespace std::chrono_literals;

// Where the fields of the artist forms lie, in the order the editor
// visits them.
struct FieldPlace {
  int column, row, width;
};
inline constexpr FieldPlace kArtistFields[19] = {
    {19, 3, 25},  {19, 4, 25},  {19, 5, 25},  {19, 6, 25},  {19, 7, 25},  {19, 8, 25}, {19, 9, 25},
    {19, 10, 25}, {19, 11, 25}, {19, 12, 25}, {73, 3, 3},   {68, 4, 8},   {73, 5, 3},  {73, 6, 3},
    {49, 8, 27},  {49, 9, 27},  {49, 10, 27}, {49, 11, 27}, {49, 12, 27},
};

// A run in `dir` as the user running the tests, its stderr on the terminal.
support::RunOptions RunIn(const support::ScratchDir& dir);

// The top row of a form picture, which is the last one to drop in: "█",
// 78 × "▀", "▄".
std::string FormTopRow();
// The bottom row of the title picture, the last one to rise: its caption.
bool TitleCaptionShows(const support::AppSession& app);

// Waits until the menu stands with the title picture risen (fatal failure
// otherwise).
void AwaitMenu(support::AppSession& app);
// Enter on the highlighted artist form; waits until it has dropped in and
// field 1 is being edited.
void OpenArtistForm(support::AppSession& app);
// Types `values` into the open artist form from field 1 on, one field at a
// time (a key typed ahead would close the form), each ended with Enter.
void FillArtistForm(support::AppSession& app, const std::vector<std::string>& values);
// Esc in the form; waits until the menu entry of `kind` reads `entry`
// again with the title picture risen.
void LeaveForm(support::AppSession& app, int kind, const std::string& entry);
// Esc in the menu, then a key on the saving screen; waits for the end.
std::optional<int> SaveAndQuit(support::AppSession& app);

bool ExitedWith(const std::optional<int>& status, int code);
bool DiedOf(const std::optional<int>& status, int signal);
std::string Describe(const std::optional<int>& status);

}  // namespace hardening
