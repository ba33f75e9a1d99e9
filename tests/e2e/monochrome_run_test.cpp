// The real program with NO_COLOR set: a PC with a monochrome display, shown
// in the terminal's own colours with bold, underline and reverse.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <optional>
#include <string>
#include <vector>

#include "support/app_session.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"

namespace e2e {
namespace {

// The harness: the program on a pseudo-terminal, read back through libvterm.
using namespace support;

struct Rendition {
  int column, row;
  const char* what;
  bool visible, bold, reverse;
};

// Each cell checked for its glyph being shown, its renditions and the
// terminal's default colours; boldness only where there is ink to show it.
void ExpectRenditions(const AppSession& app, const std::vector<Rendition>& cells) {
  for (const Rendition& r : cells) {
    SCOPED_TRACE(r.what);
    VTermScreenCell cell = app.Cell(r.column, r.row);
    EXPECT_EQ(app.Text(r.column, r.row, 1) != " ", r.visible);
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
    EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
    if (r.visible) {
      EXPECT_EQ(bool(cell.attrs.bold), r.bold);
    }
    EXPECT_EQ(bool(cell.attrs.reverse), r.reverse);
    EXPECT_FALSE(cell.attrs.underline);
  }
}

TEST(MonochromeRun, NoColorShowsTheMonochromeRenderingAndTheRunWorks) {
  ScratchDir dir;
  RunOptions options{dir.path(), {}, false};
  options.environment = {"NO_COLOR=1"};
  AppSession app(options);
  ASSERT_TRUE(app.Started());
  ASSERT_TRUE(app.AwaitText(4, 17, "ans> ··"));
  ASSERT_TRUE(app.AwaitText(31, 17, "vorlaine application generator"));
  ExpectRenditions(app, {
                            {4, 17, "the light bar, light cyan on cyan", true, true, false},
                            {4, 18, "a menu entry, cyan on black", true, false, false},
                            {31, 17, "the heading, light cyan on black", true, true, false},
                            {15, 19, "the usage text, cyan on black", true, false, false},
                            {14, 18, "the rule, dark grey on black", false, false, false},
                            {1, 15, "the panel's frame, white on light grey", true, true, false},
                        });
  // With a form open the menu is dimmed: the bar black on light grey.
  app.Type("\r");
  ASSERT_TRUE(app.AwaitText(5, 3, "handle:"));
  app.Type("zed");
  ASSERT_TRUE(app.AwaitText(19, 3, "zed"));
  ExpectRenditions(app, {{4, 17, "the dimmed bar, dark grey on light grey", true, true, true}});
  app.Type("\x1b");
  ASSERT_TRUE(app.AwaitText(4, 17, "ans> cs"));
  app.Type("\x1b");
  // The fade waits for retraces a monochrome adapter does not signal; it
  // still ends.
  ASSERT_TRUE(app.AwaitText(25, 23, "press space to return to operating system"));
  app.Type(" ");
  EXPECT_TRUE(ExitedWith(app.AwaitEnd(), 0));
  EXPECT_EQ(app.Text(20, 1, 3), "qel");
  EXPECT_EQ(dir.Read("ans_app.qel"), ExpectedArtistFile({"zed"}));
}

}  // namespace
}  // namespace e2e
