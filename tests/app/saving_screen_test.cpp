/*
 * Checks how marked forms are saved, both with the saving screen, which waits for a key, and
 * unattended, which does not. A test marks forms by kind, queues a key if one is needed, calls the
 * save and then looks at the cells, the recorded frames, the waits and the files in the scratch
 * directory. A failed file ends the run with an error number once the other forms are written, so
 * those calls go through ExitCodeOf. ExpectText remembers the cells it checked, and
 * ExpectRestOfInteriorCleared relies on that list.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "app/form_file_io.h"
#include "app/form_files.h"
#include "app/main_screen.h"
#include "app/run_settings.h"
#include "form_file_fixture.h"
#include "screen/headless_console.h"
#include "screen/machine.h"
#include "screen/screen_primitives.h"
#include "support/exit_code.h"

namespace app {
namespace {

constexpr std::uint32_t kHundredMs = 100'000;  // microseconds

class SavingScreenTest : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    // Mode 3 is the colour text mode of 80 by 25 cells. The mode and the buffers are set up before
    // the main screen is opened on them.
    console.SetTextMode(3);
    screen::SelectVideoBuffer();
    screen::SelectRectVideoBuffer();
    OpenMainScreen();
    // Frames recorded while the main screen opened are left out by starting from this index.
    framesBefore = console.frames().size();
  }
  void TearDown() override {
    // The windows are globals and would outlive the test, so they are closed while the console and
    // its binding still exist.
    MenuWindow.reset();
    InfoWindow.reset();
    BackdropWindow.reset();
    ScratchDirectoryTest::TearDown();
  }

  std::string TextAt(int first, int last, int row) const {
    std::string text;
    for (int c = first; c <= last; ++c) text += static_cast<char>(CharAt(c, row));
    return text;
  }
  std::uint8_t CharAt(int column, int row) const {
    return console.machine().video[screen::CellOffset(column, row)];
  }
  std::uint8_t AttrAt(int column, int row) const {
    return console.machine().video[screen::CellOffset(column, row) + 1];
  }
  // Checks a text and its attribute from `column` on, and remembers its cells.
  void ExpectText(int column, int row, const std::string& text, std::uint8_t attr) {
    int last = column + static_cast<int>(text.size()) - 1;
    EXPECT_EQ(TextAt(column, last, row), text) << "row " << row;
    for (int c = column; c <= last; ++c) {
      EXPECT_EQ(AttrAt(c, row), attr) << "column " << c << " row " << row;
      // Stored as offsets of character cells, which is the form that the check of the remaining
      // cells looks up.
      checked.push_back(screen::CellOffset(c, row));
    }
  }
  // Every interior cell not checked above is a cleared one.
  void ExpectRestOfInteriorCleared() const {
    // The info window's interior: 7 rows of 64 columns. Call this after the last ExpectText, or
    // texts not yet recorded count as stray cells.
    for (int r = 17; r <= 23; ++r) {
      for (int c = 14; c <= 77; ++c) {
        if (std::find(checked.begin(), checked.end(), screen::CellOffset(c, r)) != checked.end())
          continue;
        EXPECT_EQ(CharAt(c, r), ' ') << "column " << c << " row " << r;
        EXPECT_EQ(AttrAt(c, r), 0x0F) << "column " << c << " row " << r;
      }
    }
  }
  int HundredMsWaits() const {
    // Counts waits of exactly this length; others are ignored.
    return static_cast<int>(std::count(console.waits().begin(), console.waits().end(), kHundredMs));
  }
  // The file names that row 21 showed, in the order the display saw them.
  std::vector<std::string> NamesShown() const {
    std::vector<std::string> names;
    for (std::size_t i = framesBefore; i < console.frames().size(); ++i) {
      const auto& video = console.frames()[i].video;
      std::string name;
      // Columns 23 to 33 hold 11 characters, the length of a name such as "rip_app.qel".
      for (int c = 23; c <= 33; ++c) name += static_cast<char>(video[screen::CellOffset(c, 21)]);
      // Frames whose row 21 shows something else, such as the usage text, are passed over.
      if (name.find(".qel") == std::string::npos) continue;
      // A name stays for several frames but is listed once; it would be listed again if it came
      // back after another name.
      if (names.empty() || names.back() != name) names.push_back(name);
    }
    return names;
  }
  bool IsCompleteForm(const std::string& name) const {
    std::string file = Contents(name);
    std::string footer = FormFileFooter();
    // The file must start with the banner and end with the footer; the field lines between are not
    // compared. The size test comes first because the unsigned subtraction would wrap round for a
    // file shorter than the footer.
    return file.rfind(FormFileBanner(), 0) == 0 && file.size() > footer.size() &&
           file.compare(file.size() - footer.size(), footer.size(), footer) == 0;
  }

  screen::HeadlessConsole console;
  // Declared after the console, so it is destroyed before the console it refers to.
  screen::ConsoleBinding binding{console};
  std::size_t framesBefore = 0;
  std::vector<int> checked;
};

std::string Dashes(int n) {
  return std::string(static_cast<std::size_t>(n), '\xC4');
}

TEST_F(SavingScreenTest, ShowsItsTextsAtTheirCellsInTheirColours) {
  Mark(3);
  console.PushKeys(" ");
  SaveMarkedForms(systemIo);

  ExpectText(15, 17, "please zip all applicationforms (along with  atleast 3 of your", 0x0B);
  ExpectText(15, 18, "finest prods, if applying as an artist that is) and send it to", 0x0B);
  // Eight hyphens and 56 line characters make 64, the full width of the interior.
  ExpectText(14, 20,
             "-" + Dashes(4) + "-" + Dashes(10) + "-" + Dashes(9) + "-" + Dashes(15) + "-" +
                 Dashes(9) + "-" + Dashes(5) + "-" + Dashes(2) + "-" + Dashes(2),
             0x08);
  ExpectText(15, 21, "saving:", 0x03);
  ExpectText(23, 21, "rip_app.qel", 0x0B);
  ExpectText(25, 23, "press space to return to operating system", 0x0B);

  // Line 3 is centred in the 64 interior columns and shown only while it fits.
  std::string line3 = RecruiterAddress.str() + " or contact  him on irc... /whois brannoc*";
  int length = static_cast<int>(line3.size());
  if (length <= 64) {
    // Column 13 is the frame. A length of 64 gives 13 + 32 - 32 + 1 = 14, and 63 gives 13 + 32 -
    // 31 = 14 as well; 62 gives 15, which leaves one free column on each side.
    int column = 13 + 32 - length / 2 + (length % 2 == 0 ? 1 : 0);
    ExpectText(column, 19, line3, 0x0B);
  } else {
    // A longer line is not shown at all, and as it is not recorded either, the check below demands
    // a blank row 19.
    EXPECT_GT(length, 65) << "pick an address that shows whole or not at all";
  }
  ExpectRestOfInteriorCleared();
}

TEST_F(SavingScreenTest, TheLongestAddressTheSettingsTakeShowsWhole) {
  // The address is a global that other tests read, so it is put back at the end.
  const screen::PString kept = RecruiterAddress;
  // "@qel.today" has 10 characters, so the whole comes to exactly the permitted maximum.
  const std::string longest = std::string(kMaxRecruiterAddress - 10, 'r') + "@qel.today";
  RecruiterAddress = screen::PString(longest);
  Mark(3);
  console.PushKeys(" ");
  SaveMarkedForms(systemIo);
  // 64 characters in the 64 columns between the frame's, from column 14 on.
  ExpectText(14, 19, RecruiterAddress.str() + " or contact  him on irc... /whois brannoc*", 0x0B);
  RecruiterAddress = kept;
}

TEST_F(SavingScreenTest, NothingMarkedSaysSoCreatesNoFileAndDoesNotPause) {
  // Not a space, although the screen asks for one: another key ends the wait too.
  console.PushKeys("q");
  SaveMarkedForms(systemIo);
  ExpectText(15, 21, "saving:", 0x03);
  ExpectText(23, 21, "no forms tagged for saving..", 0x0B);
  ExpectText(25, 23, "press space to return to operating system", 0x0B);
  EXPECT_TRUE(Listing().empty());
  // The pause belongs to a written file, so with no file there is none.
  EXPECT_EQ(HundredMsWaits(), 0);
}

TEST_F(SavingScreenTest, MarkedFormsAreWrittenInKindOrderWhileTheirNamesShow) {
  // Marked out of order on purpose; the files must still come in the order 2, 5, 7.
  Mark(7);
  Mark(2);
  Mark(5);
  // No form file is called "none", so this io fails nowhere and just records the names.
  FaultyIo recorder("none", Step::kCheck, 1, 0);
  console.PushKeys(" ");
  SaveMarkedForms({recorder});

  const std::vector<std::string> order = {"asc_app.qel", "lit_app.qel", "ftp_app.qel"};
  EXPECT_EQ(recorder.begun, order);
  EXPECT_EQ(NamesShown(), order);
  EXPECT_EQ(TextAt(23, 33, 21), "ftp_app.qel") << "the last name stays";
  // One pause for each of the three files, which gives the display time to show each name.
  EXPECT_EQ(HundredMsWaits(), 3);
  EXPECT_EQ(Listing(), (std::set<std::string>{"asc_app.qel", "ftp_app.qel", "lit_app.qel"}));
  for (const std::string& name : order) EXPECT_TRUE(IsCompleteForm(name)) << name;
}

TEST_F(SavingScreenTest, KeysTypedAheadEndTheWaitAndAreAllDiscarded) {
  Mark(1);
  console.PushKeys("ab");
  // An extended key is two bytes long; half of it left in the queue would show below as an
  // available key.
  console.PushExtendedKey(72);
  console.PushKeys("\r");
  SaveMarkedForms(systemIo);
  EXPECT_FALSE(console.KeyAvailable());
}

TEST_F(SavingScreenTest, WaitsForAKeyAfterTheFilesAreWritten) {
  Mark(6);
  const screen::Nanos later = console.Now() + screen::Nanos{5'000'000'000};
  console.ScheduleKeys(later, "k");
  SaveMarkedForms(systemIo);
  // The clock can have got this far only by waiting for the scheduled key.
  EXPECT_GE(console.Now(), later);
  EXPECT_TRUE(IsCompleteForm("bbs_app.qel"));

  Mark(1);
  // With no key queued or scheduled, the console throws where a real one would block. The complete
  // file checked afterwards proves that writing comes before the wait.
  EXPECT_THROW(SaveMarkedForms(systemIo), screen::KeysExhausted)
      << "any key will do, but one is needed";
  EXPECT_TRUE(IsCompleteForm("ans_app.qel")) << "written before the wait";
}

TEST_F(SavingScreenTest, ReadOnlyFileFailsAloneAndEndsTheRunWithAccessDenied) {
  Mark(1);
  Mark(2);
  Mark(3);
  Put("asc_app.qel", "the old asc form");
  // A rename may replace a read-only file when its directory is writable, so this refusal has to
  // come from a check of the file itself.
  ASSERT_EQ(chmod("asc_app.qel", 0444), 0);
  console.PushKeys(" ");

  EXPECT_EQ(support::ExitCodeOf([&] { SaveMarkedForms(systemIo); }), 5)
      << "the run goes on after a failed file";
  EXPECT_EQ(console.lastReport(), "Runtime error 5\nasc_app.qel: Permission denied\n");
  EXPECT_EQ(Contents("asc_app.qel"), "the old asc form");
  EXPECT_TRUE(IsCompleteForm("ans_app.qel"));
  EXPECT_TRUE(IsCompleteForm("rip_app.qel")) << "the forms after the failure are written too";
  // The queued space is still there, so the run ended without reading it.
  EXPECT_TRUE(console.KeyAvailable()) << "no key is waited for";
  EXPECT_NE(TextAt(25, 65, 23), "press space to return to operating system");
}

TEST_F(SavingScreenTest, FirstFailureGivesTheExitNumberAndEveryFailureIsReported) {
  Mark(1);
  Mark(2);
  Mark(4);
  // The fifth field line of the ans file hits a full disk.
  FaultyIo diskFull("ans_app.qel", Step::kWrite, static_cast<int>(FormFileBanner().size()) + 5,
                    ENOSPC);
  // The second failure, of another sort than the first, so that the exit number shows which of the
  // two counts.
  Put("asc_app.qel", "old");
  ASSERT_EQ(chmod("asc_app.qel", 0444), 0);

  // The full disk struck first and gives 101; the denied access alone would give 5.
  EXPECT_EQ(support::ExitCodeOf([&] { SaveMarkedForms({diskFull}); }), 101)
      << "the run goes on after a failed file";
  EXPECT_EQ(console.lastReport(),
            "Runtime error 101\nans_app.qel: No space left on device\n"
            "asc_app.qel: Permission denied\n");
  // The ans file did not exist before, and its broken-off write leaves neither a partial nor a
  // temporary file.
  EXPECT_EQ(Listing(), (std::set<std::string>{"asc_app.qel", "vga_app.qel"}));
  EXPECT_TRUE(IsCompleteForm("vga_app.qel"));
}

TEST_F(SavingScreenTest, UnattendedSaveWritesTheMarkedFormsWithoutWaitingOrReadingKeys) {
  Mark(2);
  Mark(6);
  // Queued to prove that it is left alone; the check of KeyAvailable below finds it untouched.
  console.PushKeys("x");
  SaveMarkedFormsUnattended(systemIo);
  EXPECT_TRUE(IsCompleteForm("asc_app.qel"));
  EXPECT_TRUE(IsCompleteForm("bbs_app.qel"));
  EXPECT_TRUE(console.waits().empty());
  EXPECT_TRUE(console.KeyAvailable());
  // The texts are still drawn while the windows are open, although nobody is asked for a key.
  ExpectText(15, 21, "saving:", 0x03);
  ExpectText(23, 21, "bbs_app.qel", 0x0B);
}

TEST_F(SavingScreenTest, HangUpSavesTheMarkedFormsThenEndsAsTheSignalDoes) {
  Mark(4);
  FormValue(4, 1) = "late night";
  // The hook must be in place before the signal, since it does the saving.
  console.SetEndHook([this] { SaveMarkedFormsUnattended(systemIo); });
  EXPECT_EQ(support::ExitCodeOf([&] { console.SimulateEndSignal(SIGHUP); }), 128 + SIGHUP)
      << "the signal ends the run";
  EXPECT_TRUE(IsCompleteForm("vga_app.qel"));
  // The typed value reached the file, not just an empty form with banner and footer.
  EXPECT_NE(Contents("vga_app.qel").find("handle              \xB3 late night\r\n"),
            std::string::npos);
}

TEST_F(SavingScreenTest, UnattendedSaveNeedsNoWindow) {
  // A signal can come at a moment when no window is open, and the forms must be saved even then.
  MenuWindow.reset();
  InfoWindow.reset();
  BackdropWindow.reset();
  Mark(7);
  SaveMarkedFormsUnattended(systemIo);
  EXPECT_TRUE(IsCompleteForm("ftp_app.qel"));
}

TEST_F(SavingScreenTest, UnattendedSaveReportsAFailedFileLikeTheSavingScreen) {
  Mark(3);
  Mark(5);
  // The rename puts a finished file in its place, so this fault strikes after the contents were
  // written.
  FaultyIo renameFails("rip_app.qel", Step::kRename, 1, EACCES);
  EXPECT_EQ(support::ExitCodeOf([&] { SaveMarkedFormsUnattended({renameFails}); }), 5)
      << "a failed file ends the run with its number";
  EXPECT_EQ(console.lastReport(), "Runtime error 5\nrip_app.qel: Permission denied\n");
  EXPECT_TRUE(IsCompleteForm("lit_app.qel"));
  // The rip file never appears under its name, and its temporary file is gone as well.
  EXPECT_EQ(Listing(), std::set<std::string>{"lit_app.qel"});
}

}  // namespace
}  // namespace app
