/*
 * Drives the program by typing keys and then polling the emulated screen until the cells and
 * cursor that mark the next state appear, so that each step starts from a settled screen. Failed
 * waits in the void steps use ASSERT, which returns from the step alone; the calling test runs on.
 * The end of a run is carried as a raw wait status, empty when there is none.
 */
#include "run_steps.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstring>

namespace hardening {

support::RunOptions RunIn(const support::ScratchDir& dir) {
  support::RunOptions options;
  options.workDir = dir.path();
  return options;
}

std::string FormTopRow() {
  std::string row = "█";
  for (int c = 2; c <= 79; ++c) row += "▀";
  return row + "▄";
}

bool TitleCaptionShows(const support::AppSession& app) {
  return app.Text(1, 14, 1) == "(" && app.Text(80, 14, 1) == ")";
}

void AwaitMenu(support::AppSession& app) {
  ASSERT_TRUE(app.Started());
  ASSERT_TRUE(app.AwaitText(4, 17, "ans> ··")) << app.Text(1, 17, 80);
  ASSERT_TRUE(app.AwaitCondition([&] { return TitleCaptionShows(app); })) << app.Text(1, 14, 80);
}

void OpenArtistForm(support::AppSession& app) {
  app.Type(support::kEnterKey);
  const std::string top = FormTopRow();
  // The picture and the cursor must agree in one poll: column 19, row 3 is the start of field 1,
  // so keys typed next land there.
  ASSERT_TRUE(app.AwaitCondition([&] {
    return app.Text(1, 1, 80) == top && app.cursorVisible() && app.cursorColumn() == 19 &&
           app.cursorRow() == 3;
  })) << app.Text(1, 1, 80);
}

void FillArtistForm(support::AppSession& app, const std::vector<std::string>& values) {
  for (std::size_t i = 0; i < values.size(); ++i) {
    app.Type(values[i] + "\r");
    // The cursor moves on to the next field, behind its text: the form is
    // fresh, so only field 1 (after the last field) has any.
    const std::size_t next = (i + 1) % 19;
    // After one value the cursor is due at column 19, row 4. After nineteen, with "zork" first, it
    // is back on row 3 at 19 + 4 = 23.
    const int column = kArtistFields[next].column + (next == 0 ? int(values[0].size()) : 0);
    ASSERT_TRUE(app.AwaitCondition([&] {
      return app.cursorRow() == kArtistFields[next].row && app.cursorColumn() == column;
    })) << "field "
        << next + 1;
  }
}

void LeaveForm(support::AppSession& app, int kind, const std::string& entry) {
  app.Type(support::kEscKey);
  // Entry `kind` sits on row 16 + kind, so 3 reads row 19; seven cells cover the name, prompt and
  // two marks.
  ASSERT_TRUE(app.AwaitCondition([&] {
    return app.Text(4, 16 + kind, 7) == entry && TitleCaptionShows(app) && !app.cursorVisible();
  })) << app.Text(1, 16 + kind, 80);
}

std::optional<int> SaveAndQuit(support::AppSession& app) {
  app.Type(support::kEscKey);
  // ASSERT needs a void function, so the failure is recorded by hand, and the empty status then
  // fails ExitedWith too.
  if (!app.AwaitText(25, 23, "press space to return to operating system")) {
    ADD_FAILURE() << "no saving screen: " << app.Text(1, 21, 80);
    return std::nullopt;
  }
  app.Type(" ");
  return app.AwaitEnd();
}

bool ExitedWith(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

bool DiedOf(const std::optional<int>& status, int signal) {
  return status && WIFSIGNALED(*status) && WTERMSIG(*status) == signal;
}

std::string Describe(const std::optional<int>& status) {
  if (!status) return "still running";
  if (WIFEXITED(*status)) return "exit code " + std::to_string(WEXITSTATUS(*status));
  if (WIFSIGNALED(*status)) return std::string("died of ") + strsignal(WTERMSIG(*status));
  return "status " + std::to_string(*status);
}

}  // namespace hardening
