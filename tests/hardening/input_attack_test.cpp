// Whatever arrives on the keyboard, end to end: 100 KB of random bytes and
// key sequences into the menu, a 10,000-character paste (bracketed, with
// escapes and control characters inside, and plain) into two fields, a
// random burst into a third, then ordinary keys. The program keeps
// answering, each field holds exactly its width, no cell outside the field
// changes, and the form file comes out byte for byte.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_burst.h"
#include "run_steps.h"
#include "shown_screen.h"
#include "support/app_session.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"
#include "terminal_given_back.h"

namespace hardening {
namespace {

using support::AppSession;
using support::ScratchDir;

// Types each piece once the program has read the one before.
void TypePieces(AppSession& app, const std::vector<std::string>& pieces) {
  for (const std::string& piece : pieces) ASSERT_TRUE(app.TypeOnceRead(piece, 20s));
}

bool BarOn(const AppSession& app, int kind) {
  // The light bar is the one entry whose background differs from the rest.
  const int other = kind == 1 ? 2 : 1;
  for (int k = 1; k <= 7; ++k) {
    const VTermScreenCell cell = app.Cell(4, 16 + k), reference = app.Cell(4, 16 + other);
    if (vterm_color_is_equal(&cell.bg, &reference.bg) == (k == kind)) return false;
  }
  return true;
}

// Cells of field `f` (1-based) of the artist form.
auto InField(int f) {
  return [f](int column, int row) {
    const FieldPlace& p = kArtistFields[f - 1];
    return row == p.row && column >= p.column && column < p.column + p.width;
  };
}

// A paste of 10,000 characters whose first 25 are `lead`; after the lead
// come sequences that are keys when typed (Up, Down, Esc, Alt-x, Backspace,
// Ctrl-C, Tab) but only text, or nothing, inside a paste.
std::string BracketedPaste(const std::string& lead) {
  std::string body = lead;
  const char* const inside[] = {"\x1b[A", "\x1b[B", "\x1b",     "\x1bx",    "\x7f",    "\b",
                                "\x03",   "\t",     "\x1b[201", "\xc3\xa9", "\x1b[2~", "text "};
  for (std::size_t i = 0; body.size() < 10'000; ++i) body += inside[i % std::size(inside)];
  return "\x1b[200~" + body + "\x1b[201~";
}

TEST(InputAttackTest, BurstsAndPastesLeaveEveryFieldWithinItsWidthAndTheFileExact) {
  ScratchDir dir;
  AppSession app(RunIn(dir));
  AwaitMenu(app);
  const ShownScreen menu = ShownScreen::Of(app);

  // The menu: only the bar may move, so PgDn and PgUp bring it back.
  TypePieces(app, MenuBurst(100 * 1024, 20261222));
  app.Type(support::kPgDnKey);
  ASSERT_TRUE(app.AwaitCondition([&] { return BarOn(app, 7); }, 15s)) << "no answer to PgDn";
  app.Type(support::kPgUpKey);
  ASSERT_TRUE(app.AwaitCondition([&] { return BarOn(app, 1); }, 5s)) << "no answer to PgUp";
  std::string changed;
  EXPECT_TRUE(app.AwaitCondition(
      [&] { return (changed = ShownScreen::Of(app).DifferencesFrom(menu)).empty(); }, 2s))
      << "the burst changed the menu screen at " << changed;

  OpenArtistForm(app);
  const ShownScreen form = ShownScreen::Of(app);

  // Field 1: a bracketed paste; the field takes its first 25 characters.
  const std::string lead1 = "pasted:abcdefghijklmnopqr";
  ASSERT_EQ(lead1.size(), 25u);
  // A terminal sends a paste in one burst, as one write here, once the
  // program has read what came before.
  ASSERT_TRUE(app.TypeOnceRead(""));
  ASSERT_TRUE(app.TypeAll(BracketedPaste(lead1)));
  ASSERT_TRUE(app.AwaitText(19, 3, lead1));
  EXPECT_TRUE(
      app.AwaitCondition([&] { return app.cursorColumn() == 44 && app.cursorRow() == 3; }, 2s))
      << "the cursor stands right of the full field";
  EXPECT_EQ(app.Text(18, 3, 27), "[" + lead1 + "]");
  EXPECT_EQ(ShownScreen::Of(app).DifferencesFrom(form, InField(1)), "the cursor");

  // Field 2: the same length pasted plainly, as typed keys.
  app.Type(support::kDownKey);
  ASSERT_TRUE(app.AwaitCondition([&] { return app.cursorColumn() == 19 && app.cursorRow() == 4; }));
  const ShownScreen beforePlain = ShownScreen::Of(app);
  const std::string lead2 = "plain:ABCDEFGHIJKLMNOPQRS";
  const std::string plain = PrintableText(lead2, 10'000, 7);
  std::vector<std::string> keys;
  for (char c : plain) keys.emplace_back(1, c);
  TypePieces(app, Pieces(keys));
  ASSERT_TRUE(app.AwaitText(19, 4, lead2));
  EXPECT_TRUE(
      app.AwaitCondition([&] { return app.cursorColumn() == 44 && app.cursorRow() == 4; }, 2s));
  EXPECT_EQ(app.Text(18, 4, 27), "[" + lead2 + "]");
  EXPECT_EQ(ShownScreen::Of(app).DifferencesFrom(beforePlain, InField(2)), "the cursor");

  // Field 3: random bytes; 25 Backspaces then empty it whatever it took.
  app.Type(support::kDownKey);
  ASSERT_TRUE(app.AwaitCondition([&] { return app.cursorColumn() == 19 && app.cursorRow() == 5; }));
  const ShownScreen beforeBurst = ShownScreen::Of(app);
  TypePieces(app, FieldBurst(20 * 1024, 99));
  app.Type(std::string(25, '\x7f'));
  EXPECT_TRUE(
      app.AwaitCondition([&] { return app.cursorColumn() == 19 && app.cursorRow() == 5; }, 10s))
      << "the field held more than its width";
  EXPECT_TRUE(app.AwaitCondition(
      [&] { return ShownScreen::Of(app).DifferencesFrom(beforeBurst).empty(); }, 2s))
      << ShownScreen::Of(app).DifferencesFrom(beforeBurst);
  app.Type("555 0100");
  ASSERT_TRUE(app.AwaitText(19, 5, "555 0100"));

  LeaveForm(app, 1, "ans> cs");
  const std::optional<int> status = SaveAndQuit(app);
  EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"ans_app.qel"});
  EXPECT_EQ(dir.Read("ans_app.qel"), support::ExpectedArtistFile({lead1, lead2, "555 0100"}));
  EXPECT_TRUE(TerminalGivenBack(app));
}

}  // namespace
}  // namespace hardening
