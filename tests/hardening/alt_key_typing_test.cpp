// Keys typed after Alt-_ or Alt-^ in a form field reach the field: the
// terminal answered the console's palette question long before, so ESC _
// and ESC ^ from the keyboard begin no string that swallows what follows.
// (Alt-] is left out: its scan code reads as Esc to the form, which closes.)

#include <gtest/gtest.h>

#include <string>

#include "run_steps.h"
#include "support/app_session.h"
#include "support/scratch_dir.h"

namespace hardening {
namespace {

using support::AppSession;
using support::ScratchDir;

TEST(AltKeyTypingTest, KeysTypedAfterAltUnderscoreOrCaretReachTheField) {
  for (const char* alt : {"\x1b_", "\x1b^"}) {
    SCOPED_TRACE(alt + 1);
    ScratchDir dir;
    AppSession app(RunIn(dir));
    AwaitMenu(app);
    OpenArtistForm(app);
    app.Type(alt);
    // A person's pace: the next key comes well after the lone-Esc wait.
    app.Follow(150ms);
    app.Type("zork");
    EXPECT_TRUE(app.AwaitText(19, 3, "zork", 5s)) << app.Text(1, 3, 80);
  }
}

}  // namespace
}  // namespace hardening
