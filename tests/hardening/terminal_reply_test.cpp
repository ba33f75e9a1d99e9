// Terminal replies typed into the fields of a form, and sequences cut by a
// slow link: none of their bytes reaches the form file, only the key typed
// after them, and a character cut in two comes out whole.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "run_steps.h"
#include "support/app_session.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"
#include "terminal_given_back.h"

namespace hardening {
namespace {

using support::AppSession;
using support::ScratchDir;

// What one field gets: pieces, each typed once the program has read the
// one before and `pause` has passed, so that the program reads them apart.
struct Piece {
  std::chrono::milliseconds pause;
  std::string bytes;
};

struct FieldInput {
  const char* what;
  std::vector<Piece> pieces;
  std::string value;  // what the form file holds for the field, in CP437
};

const std::vector<FieldInput>& FieldInputs() {
  static const std::vector<FieldInput> inputs = {
      {"a colour report", {{0ms, "\x1b]11;rgb:0000/0000/0000\x1b\\Z"}}, "Z"},
      {"an XTVERSION reply", {{0ms, "\x1bP>|XTerm(370)\x1b\\Z"}}, "Z"},
      {"an APC string", {{0ms, "\x1b_Gi=31;OK\x1b\\Z"}}, "Z"},
      {"a PM string", {{0ms, "\x1b^privacy message\x1b\\Z"}}, "Z"},
      {"an SOS string", {{0ms, "\x1bXstart of string\x1b\\Z"}}, "Z"},
      {"a DECRPM reply", {{0ms, "\x1b[?2004;2$yZ"}}, "Z"},
      {"an X10 mouse report", {{0ms, "\x1b[M !!Z"}}, "Z"},
      {"ESC [ 2, 40 ms, ~", {{0ms, "\x1b[2"}, {40ms, "~Z"}}, "Z"},
      {"e acute in two reads 100 ms apart", {{0ms, "\xc3"}, {100ms, "\xa9"}}, "\x82"},
  };
  return inputs;
}

TEST(TerminalReplyTest, RepliesAndCutSequencesLeaveOnlyTheTypedKeysInTheFile) {
  ScratchDir dir;
  AppSession app(RunIn(dir));
  AwaitMenu(app);
  OpenArtistForm(app);

  std::vector<std::string> values;
  for (std::size_t f = 0; f < FieldInputs().size(); ++f) {
    const FieldInput& input = FieldInputs()[f];
    for (const Piece& piece : input.pieces) {
      ASSERT_TRUE(app.TypeOnceRead("")) << input.what;
      app.Follow(piece.pause);
      ASSERT_TRUE(app.TypeOnceRead(piece.bytes)) << input.what;
    }
    app.Type(support::kEnterKey);
    // Enter moves the cursor on to the start of the next field, empty.
    const FieldPlace& next = kArtistFields[f + 1];
    ASSERT_TRUE(app.AwaitCondition([&] {
      return app.cursorRow() == next.row && app.cursorColumn() == next.column;
    })) << input.what
        << ": the field shows \""
        << app.Text(kArtistFields[f].column, kArtistFields[f].row, kArtistFields[f].width) << "\"";
    values.push_back(input.value);
  }

  LeaveForm(app, 1, "ans> cs");
  const std::optional<int> status = SaveAndQuit(app);
  EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"ans_app.qel"});
  EXPECT_EQ(dir.Read("ans_app.qel"), support::ExpectedArtistFile(values));
  EXPECT_TRUE(TerminalGivenBack(app));
}

}  // namespace
}  // namespace hardening
