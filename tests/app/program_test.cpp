/*
 * Runs the whole program against a scripted console and judges it by its exit code, the files it
 * leaves, the last screen, the recorded frames and the waits. Keys are queued or scheduled before
 * the run starts, since a run that asks for a key when none is left counts as a failure.
 * ExitCodeOf keeps the finished run in last_, and FilesWritten and FileText read from there, so
 * they have a meaning only after a run.
 */
#include "app/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "app/form_catalogue.h"
#include "app/form_files.h"
#include "app/picture_area.h"
#include "program_fixture.h"
#include "screen/machine.h"
#include "support/program_run.h"

namespace app {
namespace {

class RunProgramTest : public ProgramTest {
 protected:
  // Runs the whole program; returns its exit code.
  int Run() {
    return ExitCodeOf(support::RunProgram(console, {.files = &systemFiles, .folder = scratch()}));
  }

  // The run is stored before its end is checked, so its files can still be looked at when it
  // stopped for want of a key. ADD_FAILURE does not leave the test; -1 is a code that no test here
  // expects.
  int ExitCodeOf(support::ProgramRun run) {
    last_ = std::move(run);
    if (last_.end == support::ProgramRun::End::kWaitedForAKey) {
      ADD_FAILURE() << "the program waited for a key the test did not give";
      return -1;
    }
    return last_.exitCode;
  }

  // The files in the scratch directory after the last run.
  std::vector<std::string> FilesWritten() const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : last_.files) names.push_back(name);
    return names;
  }

  // An absent file and an empty one both give an empty string; FilesWritten tells them apart.
  std::string FileText(const std::string& name) const {
    auto file = last_.files.find(name);
    return file != last_.files.end() ? file->second : std::string();
  }

  // Columns count from 1 and the last one is inclusive: 41 characters from column 20 end at column
  // 60.
  void ExpectRowText(int row, int first, const std::string& text, std::uint8_t attr) {
    EXPECT_EQ(TextAt(first, first + static_cast<int>(text.size()) - 1, row), text) << "row " << row;
    for (int c = first; c < first + static_cast<int>(text.size()); ++c) {
      EXPECT_EQ(AttrAt(c, row), attr) << "row " << row << " column " << c;
    }
  }

 private:
  support::ProgramRun last_;
};

const std::string kCredit1 = "qel zentrik '97 v1.0 was coded for qel by";
const std::string kCredit2 = ".:Oo. vel^oth .oO:.";

TEST_F(RunProgramTest, ATypicalRunSavesTheRipFormAndEndsWithTheCredit) {
  Press(kScanDown, 2);
  // The two Downs took the bar from entry 1 to 3. Enter opens the form, the next Enter goes on to
  // the second field, the first Esc leaves the form, the second the menu, and the space answers
  // the saving screen.
  PushKeys("\rzork\rann smith\x1b\x1b ");
  EXPECT_EQ(Run(), 0);

  // A cleared screen showing only the two credit lines.
  for (int row = 1; row <= 25; ++row) {
    for (int c = 1; c <= 80; ++c) {
      // The credit lines are 41 and 19 characters long, hence columns 20 to 60 and 31 to 49.
      bool credit = (row == 1 && c >= 20 && c <= 60) || (row == 2 && c >= 31 && c <= 49);
      if (credit) continue;
      ASSERT_EQ(CharAt(c, row), ' ') << "column " << c << " row " << row;
      ASSERT_EQ(AttrAt(c, row), 0x07) << "column " << c << " row " << row;
    }
  }
  ExpectRowText(1, 20, kCredit1, 0x03);
  ExpectRowText(2, 31, kCredit2, 0x0B);
  // The fixture hid the cursor, so its default shape here is the program's doing.
  EXPECT_EQ(console.machine().cursor, (screen::CursorState{1, 4, screen::kDefaultCursorShape}));
  // The fade darkened the palette; without the standard one back, the credit could not be read.
  EXPECT_EQ(console.machine().dac.entries, screen::StandardVgaPalette());

  EXPECT_EQ(MenuEntry(3).view(), "rip> cs");
  EXPECT_EQ(FilesWritten(), std::vector<std::string>{"rip_app.qel"});
  std::string file = FileText("rip_app.qel");
  // The leading line break ties the match to whole lines. A field left empty still gets its label
  // and separator.
  EXPECT_NE(file.find("\r\nhandle              \xB3 zork\r\n"
                      "real name           \xB3 ann smith\r\n"
                      "voice phone         \xB3 \r\n"),
            std::string::npos);

  // Title, two bar moves, the form dropping in, the title again, the fade.
  EXPECT_EQ(console.retraceStarts(), 14 + 2 + 14 + 14 + 64);
  // The saving screen's pause after the one file, then the two flash-ins.
  const std::vector<std::uint32_t> tail(console.waits().end() - 9, console.waits().end());
  // In microseconds: 100 ms for the one file, then eight waits of 50 ms shared by the two
  // flash-ins.
  EXPECT_EQ(tail, (std::vector<std::uint32_t>{100000, 50000, 50000, 50000, 50000, 50000, 50000,
                                              50000, 50000}));
}

TEST_F(RunProgramTest, StartUpShowsThePanelTheMenuTheUsageTextAndTheTitle) {
  // One second leaves the title time to finish rising, so the last frame before Esc shows the
  // complete start-up screen.
  const screen::Nanos escAt = In(1000);
  console.ScheduleKeys(escAt, "\x1b ");
  // Fills the screen with junk, so the cells checked below can be right only if the program
  // painted them.
  console.machine().video.fill(0x55);
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(console.machine().breakKeyDisabled);

  // The menu is painted before the title starts to rise.
  ASSERT_FALSE(console.frames().empty());
  EXPECT_EQ(FrameText(console.frames().front(), 4, 10, 17), "ans> \xFA\xFA");
  EXPECT_EQ(FrameAttr(console.frames().front(), 4, 17), 0x3B);

  const screen::Snapshot& f = FrameBefore(escAt);
  EXPECT_EQ(f.cursor.shape, screen::kHiddenCursorShape);
  const Picture& title = PictureTable[0];
  // The picture fills video memory from its first byte, so one index serves both.
  for (int i = 0; i < kPictureBytes; ++i) ASSERT_EQ(f.video[i], title[i]) << "byte " << i;

  const char* entries[] = {"ans> \xFA\xFA", "asc> \xFA\xFA", "rip> \xFA\xFA", "vga> \xFA\xFA",
                           "lit> \xFA\xFA", "bbs> \xFA\xFA", "ftp> \xFA\xFA"};
  for (int kind = 1; kind <= 7; ++kind) {
    EXPECT_EQ(FrameText(f, 4, 10, 16 + kind), entries[kind - 1]);
    // Start-up selects entry 1, so the bar's attribute belongs there and the plain one on the
    // other six.
    EXPECT_EQ(FrameAttr(f, 7, 16 + kind), kind == 1 ? 0x3B : 0x03);
  }

  struct Line {
    int row, first;
    std::uint8_t attr;
    std::string text;
  };
  const std::string rule =
      "-\xC4\xC4\xC4\xC4-\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4-\xC4\xC4\xC4\xC4\xC4\xC4\xC4"
      "\xC4\xC4-\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4-\xC4\xC4\xC4\xC4"
      "\xC4\xC4\xC4\xC4\xC4-\xC4\xC4\xC4\xC4\xC4-\xC4\xC4-\xC4\xC4";
  const Line usage[] = {
      {17, 31, 0x0B, "vorlaine application generator"},
      {18, 14, 0x08, rule},
      {19, 15, 0x03, "choose appform with lightbar, press enter to  edit. \"c\" in the"},
      {20, 15, 0x03, "right column indicates that it has been completed, a \"s\" means"},
      {21, 15, 0x03, "it will be  saved  (press  <ins> to toggle  savestate)... when"},
      {22, 15, 0x03, "applying as  ans/asc/rip/vga/lit  you _must_ attach  atleast 3"},
      {23, 15, 0x03, "examples of your finest art!!! forms are generated upon exit!!"},
  };
  // 64 characters from column 14 on end at column 77, just inside the window's frame in column 78.
  ASSERT_EQ(rule.size(), 64u);
  for (const Line& line : usage) {
    int last = line.first + static_cast<int>(line.text.size()) - 1;
    EXPECT_EQ(FrameText(f, line.first, last, line.row), line.text);
    // The attribute is checked at both ends of the line, the text over its full length.
    EXPECT_EQ(FrameAttr(f, line.first, line.row), line.attr) << "row " << line.row;
    EXPECT_EQ(FrameAttr(f, last, line.row), line.attr) << "row " << line.row;
  }
  // The panels: the light grey backdrop, the sunk menu and info windows.
  EXPECT_EQ(f.video[screen::CellOffset(1, 15)], 219);
  EXPECT_EQ(FrameAttr(f, 1, 15), 0x7F);
  EXPECT_EQ(FrameAttr(f, 12, 20), 0x7F);
  EXPECT_EQ(f.video[screen::CellOffset(3, 16)], 219);
  // A dark grey top left corner here and a white bottom right one below give the sunk look.
  EXPECT_EQ(FrameAttr(f, 3, 16), 0x08);
  EXPECT_EQ(f.video[screen::CellOffset(78, 24)], 219);
  EXPECT_EQ(FrameAttr(f, 78, 24), 0x0F);
}

TEST_F(RunProgramTest, EscWithNothingMarkedWritesNoFileYetFadesAndShowsTheCredit) {
  PushKeys("\x1b ");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(FilesWritten().empty());
  ExpectRowText(1, 20, kCredit1, 0x03);
  // The saving screen stood while the palette went dark.
  bool seen = false;
  for (const screen::Snapshot& f : console.frames()) {
    // Entry 7 has a red value of 42 in the standard palette, so a lower one means that the fade
    // had begun while this text was still on the screen.
    if (FrameText(f, 23, 50, 21) == "no forms tagged for saving.." && f.dac[7].red < 42) {
      seen = true;
    }
  }
  EXPECT_TRUE(seen);
}

// A terminal of 24 rows shows rows 1-24 only; that loses nothing as long
// as row 25 never holds more than the backdrop panel's bottom edge.
TEST_F(RunProgramTest, RowTwentyFiveIsOnlyTheBackdropsBottomEdgeOnEveryScreen) {
  // Each kind of form picture in turn (artist, board, site), the saving
  // screen with files to write, the credit.
  PushKeys("\rzork\x1b");
  // From entry 1 five moves lead to 6, the board form; one more below leads to 7, the site form.
  Press(kScanDown, 5);
  PushKeys("\rboard\x1b");
  Press(kScanDown);
  PushKeys("\rsite\x1b\x1b ");
  EXPECT_EQ(Run(), 0);
  ASSERT_EQ(FilesWritten().size(), 3u);

  // The first frame comes before any form is opened, so its row 25 serves as the pattern for the
  // later ones.
  const screen::Snapshot& first = console.frames().front();
  std::array<std::uint8_t, screen::kRowBytes> edge{};
  std::copy_n(first.video.begin() + screen::CellOffset(1, 25), screen::kRowBytes, edge.begin());
  EXPECT_EQ(edge[0], 0xDF);  // the panel's frame: an upper half block
  EXPECT_EQ(edge[1], 0x7F);
  std::array<std::uint8_t, screen::kRowBytes> cleared{};
  // A row is stored as pairs of character and attribute, hence the step of two.
  for (int i = 0; i < screen::kRowBytes; i += 2) {
    cleared[i] = ' ';
    cleared[i + 1] = 0x07;
  }
  // These flags prove that the loop really met both screens; otherwise the row check could pass
  // without having seen them.
  bool sawSaving = false, sawCredit = false;
  for (const screen::Snapshot& f : console.frames()) {
    std::array<std::uint8_t, screen::kRowBytes> row{};
    std::copy_n(f.video.begin() + screen::CellOffset(1, 25), screen::kRowBytes, row.begin());
    // Once the credit's text mode has cleared the screen, row 25 is blank.
    ASSERT_TRUE(row == edge || row == cleared) << "frame " << f.frame;
    if (FrameText(f, 15, 22, 21) == "saving: ") sawSaving = true;
    if (FrameText(f, 20, 22, 1) == "qel") sawCredit = true;
  }
  EXPECT_TRUE(sawSaving);
  EXPECT_TRUE(sawCredit);
}

TEST_F(RunProgramTest, OpenedFormsAreSavedAndInsTakesOneOut) {
  // ftp, then up to vga and out again, then asc, whose mark Ins turns off.
  Press(kScanPgDn);
  // Nothing is typed: opening the form and leaving it is enough to mark it for saving.
  PushKeys("\r\x1b");
  // Three moves up from entry 7 reach entry 4, vga.
  Press(kScanUp, 3);
  PushKeys("\rv\x1b");
  // PgUp goes to entry 1, and the Down after it to entry 2, asc.
  Press(kScanPgUp);
  Press(kScanDown);
  PushKeys("\r\x1b");
  Press(kScanIns);
  PushKeys("\x1b ");
  EXPECT_EQ(Run(), 0);
  std::vector<std::string> files = FilesWritten();
  // Sorted so that the comparison does not depend on the order in which the files are listed.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"ftp_app.qel", "vga_app.qel"}));
  // Ins clears the save mark but leaves the "c", so the form still counts as completed.
  EXPECT_EQ(MenuEntry(2).view(), "asc> c\xFA");
  EXPECT_NE(FileText("vga_app.qel").find("handle              \xB3 v\r\n"), std::string::npos);
}

TEST_F(RunProgramTest, EveryRunStartsFromEmptyFormsAndNoMarks) {
  PushKeys("\rfirst run\x1b\x1b ");
  ASSERT_EQ(Run(), 0);
  // The second run uses the same folder, where this file would otherwise be taken for one it
  // wrote.
  std::filesystem::remove(scratch() / "ans_app.qel");

  PushKeys("\x1b ");
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(FilesWritten().empty());
  EXPECT_EQ(MenuEntry(1).view(), "ans> \xFA\xFA");
  // The first run typed its text into this very field, so an empty value shows that the forms were
  // reset.
  EXPECT_TRUE(FormValue(1, 1).empty());
}

TEST_F(RunProgramTest, AHangUpInTheMiddleOfAFieldSavesTheFormWithThatField) {
  // The terminal hangs up once the clock gets there.
  screen::HeadlessConsole hangingUp;
  // Makes this console the current one in place of the fixture's for the rest of the test.
  screen::ConsoleBinding bound(hangingUp);
  // Has to be set before the run: the hook is what saves the forms when the signal comes.
  hangingUp.SetEndHook([this] { SaveMarkedFormsUnattended(systemIo); });
  // No Enter follows "ann", so the second field is still being edited when the keys run out.
  hangingUp.PushKeys("\rzork\rann");
  // Two seconds on the console's clock. The end request breaks off the wait for the next key, so
  // the run ends by the signal and not for want of a key.
  hangingUp.RequestEndAt(2'000'000'000, SIGHUP);
  const int code =
      ExitCodeOf(support::RunProgram(hangingUp, {.files = &systemFiles, .folder = scratch()}));
  // 128 plus the signal number is the shell's convention for a process ended by a signal.
  EXPECT_EQ(code, 128 + SIGHUP);
  EXPECT_EQ(FilesWritten(), std::vector<std::string>{"ans_app.qel"});
  EXPECT_NE(FileText("ans_app.qel")
                .find("\r\nhandle              \xB3 zork\r\n"
                      "real name           \xB3 ann\r\n"
                      "voice phone         \xB3 \r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace app
