/*
 * Pins the bytes of a form file and the way WriteFormFile puts it in place. Expected contents are
 * built by hand from labels, bars and footer around the banner of FormFileBanner, whose layout has
 * tests of its own. The other tests hand WriteFormFile the system io or a subclass that notes the
 * temporary name, fails one step or acts out a dying run, then look at the returned error number,
 * the directory listing, the contents and the mode bits. A failed write must leave the old file as
 * it was and no temporary file behind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/form_catalogue.h"
#include "app/form_file_writer.h"
#include "app/form_files.h"
#include "form_file_fixture.h"
#include "host/unfinished_file.h"

namespace app {
namespace {

const std::string kBar = "\xB3 ";  // "│" and a space end every label
const std::string kCrLf = "\r\n";

std::string Dashes(int n) {
  return std::string(static_cast<std::size_t>(n), '\xC4');
}

// The footer as fixed, with the recruiter's address in line 3.
std::string ExpectedFooter() {
  return Dashes(5) + "-" + Dashes(11) + "-" + Dashes(11) + "--" + Dashes(21) + "-" + Dashes(20) +
         "-" + Dashes(1) + "-" + Dashes(2) + "\r\n" +
         " <eoapp> please zip all applicationforms (along with atleast 3 of your finest\r\n" +
         " prods, if applying  as an artist)  and send it to  " + RecruiterAddress.str() +
         "  or\r\n" + " contact him on irc...";
}

// The labels of fields 1 to 19 in file order, each padded to 20 characters; field n sits at index
// n - 1. A blank entry is a field whose line has the bar but no label.
const std::vector<std::string> kArtistLabels = {
    "handle              ", "real name           ", "voice phone         ", "data phone          ",
    "email adress        ", "snailmail adress    ", "                    ", "                    ",
    "current groups      ", "previous groups     ", "handle abbreviation ", "birthday            ",
    "years of experience ", "years of bbsing     ", "user specified info ", "                    ",
    "                    ", "                    ", "                    ",
};

// Cuts the banner at each CR LF and drops the line ends. Text after the last one would not become
// a line.
std::vector<std::string> BannerLines() {
  std::string banner(FormFileBanner());
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = banner.find(kCrLf, start)) != std::string::npos; start = end + 2) {
    lines.push_back(banner.substr(start, end - start));
  }
  // The loop leaves start just past the last line end, so it equals the size only when nothing
  // follows.
  EXPECT_EQ(start, banner.size()) << "the banner ends in a line end";
  return lines;
}

TEST(FormFileBlocksTest, FooterIsTheFourFixedLinesWithTheAddressAndNoFinalLineEnd) {
  EXPECT_EQ(FormFileFooter(), ExpectedFooter());
  // Without the address the four lines take 80 + 79 + 58 + 22 = 239 bytes, line ends included.
  EXPECT_EQ(FormFileFooter().size(), 239 + RecruiterAddress.size());
}

TEST(FormFileBlocksTest, BannerHasTenLinesWithTheLegendsAtTheirColumnsAndTheRule) {
  std::vector<std::string> lines = BannerLines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0].size(), 13u) << "line 1 is 13 characters long";
  // 1-based columns: lines 7 and 8 carry the legends at fixed columns.
  EXPECT_EQ(lines[6].substr(53), "application form!");
  // substr counts from 0, so 48 is column 49; taking the rest of the line also shows that nothing
  // follows the legend.
  EXPECT_EQ(lines[7].substr(48), "ans/asc/rip/vga/lit/bbs/ftp");
  EXPECT_EQ(lines[9], "-" + Dashes(10) + "-" + Dashes(10) + "-" + Dashes(16) + "-" + Dashes(8) +
                          "-" + Dashes(15) + "-" + Dashes(13));
  // The name in spaced capitals over lines 3-5, each part centred on 62.
  std::string name;
  for (int line : {3, 4, 5}) {
    const std::string& text = lines[line - 1];
    ASSERT_GT(text.size(), 45u) << "line " << line;
    std::size_t first = text.find_first_not_of(' ', 45);
    std::string legend = text.substr(first);
    EXPECT_EQ(legend.size() % 2, 1u) << "odd, so that one letter sits on column 62";
    // first counts from 0 and the division drops the half: a legend of 5 characters starting at
    // index 59 gives 59 + 1 + 2 = 62.
    EXPECT_EQ(first + 1 + legend.size() / 2, 62u) << "line " << line;
    for (std::size_t i = 0; i < legend.size(); ++i) {
      if (i % 2 == 1) {
        EXPECT_EQ(legend[i], ' ') << "line " << line;
      } else {
        name += legend[i];
      }
    }
  }
  EXPECT_EQ(name, "VORLAINE");
}

TEST(FormFileBlocksTest, BannerLogoKeepsToItsColumnsAndCharactersWithoutTrailingSpaces) {
  const std::string logoChars = "$Ss%,.'`\";alg\xFD ";
  std::vector<std::string> lines = BannerLines();
  ASSERT_EQ(lines.size(), 10u);
  for (int line = 1; line <= 9; ++line) {
    const std::string& text = lines[line - 1];
    SCOPED_TRACE("line " + std::to_string(line));
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), ' ');
    std::string logo = text.substr(0, 45);
    for (char c : logo) EXPECT_NE(logoChars.find(c), std::string::npos) << "character " << int(c);
    bool hasLegend = line == 3 || line == 4 || line == 5 || line == 7 || line == 8;
    if (hasLegend) {
      EXPECT_EQ(text.substr(45, 3), "   ") << "the legend stands apart";
    } else {
      EXPECT_LE(text.size(), 45u);
    }
  }
}

class FormFileTest : public ScratchDirectoryTest {
 protected:
  static std::string Banner() { return std::string(FormFileBanner()); }
};

TEST_F(FormFileTest, EmptyArtistFileIsBannerBareLabelLinesAndFooter) {
  ASSERT_EQ(WriteFormFile(3, systemIo), 0);
  std::string expected = Banner();
  for (const std::string& name : kArtistLabels) expected += name + kBar + kCrLf;
  expected += ExpectedFooter();
  EXPECT_EQ(Contents("rip_app.qel"), expected);
  EXPECT_EQ(Listing(), std::set<std::string>{"rip_app.qel"}) << "no temporary file stays";
}

// The operating system's io, noting the temporary file's name.
class TemporaryNameIo : public host::SystemFileIo {
 public:
  int CreateTemporary(const std::string& name, std::uint32_t newFileMode, std::string& tempName,
                      int& fd) override {
    int error = SystemFileIo::CreateTemporary(name, newFileMode, tempName, fd);
    made = tempName;
    return error;
  }
  std::string made;
};

// The temporary file has to lie in the folder of the final one, because a rename works only within
// one file system.
TEST_F(FormFileTest, InAnOutputFolderTheFileAndItsTemporaryAreMadeThere) {
  std::filesystem::create_directory("out");
  TemporaryNameIo io;
  ASSERT_EQ(WriteFormFile(3, {io, "out"}), 0);
  // rfind with position 0 can match only at the start, so this is a prefix test; whatever follows
  // the last dot is left open.
  EXPECT_EQ(io.made.rfind("out/.rip_app.qel.", 0), 0u) << io.made;
  std::string expected = Banner();
  for (const std::string& name : kArtistLabels) expected += name + kBar + kCrLf;
  expected += ExpectedFooter();
  EXPECT_EQ(Contents("out/rip_app.qel"), expected);
  EXPECT_EQ(Listing(), std::set<std::string>{"out"});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("out"),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file stays";
}

TEST_F(FormFileTest, FilledArtistFileCarriesEachValueAsStoredAFullWidthOneIncluded) {
  FormValue(1, 1) = "zyx";
  FormValue(1, 12) = "01.02.77";  // birthday, all 8 columns
  FormValue(1, 15) = PString(std::string(27, 'w'));
  FormValue(1, 19) = " trailing  ";
  ASSERT_EQ(WriteFormFile(1, systemIo), 0);
  std::string expected = Banner();
  // Index i is field i + 1, so 0, 11, 14 and 18 are the fields 1, 12, 15 and 19 set above.
  for (std::size_t i = 0; i < kArtistLabels.size(); ++i) {
    expected += kArtistLabels[i] + kBar;
    if (i == 0) expected += "zyx";
    if (i == 11) expected += "01.02.77";
    if (i == 14) expected += std::string(27, 'w');
    if (i == 18) expected += " trailing  ";
    expected += kCrLf;
  }
  expected += ExpectedFooter();
  EXPECT_EQ(Contents("ans_app.qel"), expected);

  std::string full = "user specified info " + kBar + std::string(27, 'w') + kCrLf;
  EXPECT_EQ(full.size(), 49u + 2u) << "22 + 27 characters before the line end";
  EXPECT_NE(Contents("ans_app.qel").find(full), std::string::npos);
}

TEST_F(FormFileTest, SiteFileHasSixteenFieldLines) {
  FormValue(7, 1) = "op";
  FormValue(7, 7) = "250";
  FormValue(7, 16) = "end";
  ASSERT_EQ(WriteFormFile(7, systemIo), 0);
  std::string expected = Banner() + "system operator     " + kBar + "op" + kCrLf +
                         "sysop email         " + kBar + kCrLf +  //
                         "site name           " + kBar + kCrLf +  //
                         "site address        " + kBar + kCrLf +  //
                         "connection speed    " + kBar + kCrLf +  //
                         "storage size        " + kBar + kCrLf +  //
                         "maximum user load   " + kBar + "250" + kCrLf + "sysop selected info " +
                         kBar + kCrLf;
  for (int i = 0; i < 7; ++i) expected += std::string(20, ' ') + kBar + kCrLf;
  expected += std::string(20, ' ') + kBar + "end" + kCrLf + ExpectedFooter();
  EXPECT_EQ(Contents("ftp_app.qel"), expected);
}

TEST_F(FormFileTest, BoardFileListsItsNodeLabelsAndThePasswordAsTyped) {
  FormValue(6, 4) = "s3cret";
  FormValue(6, 8) = "+1 555 0102";
  ASSERT_EQ(WriteFormFile(6, systemIo), 0);
  std::string file = Contents("bbs_app.qel");
  EXPECT_NE(file.find(kCrLf + "new user password   " + kBar + "s3cret" + kCrLf), std::string::npos);
  EXPECT_NE(file.find(kCrLf + "board node 1:       " + kBar + kCrLf + "           2:       " +
                      kBar + "+1 555 0102" + kCrLf + "           3:       " + kBar + kCrLf),
            std::string::npos);
  // Each of the 19 lines takes 20 + 2 + 2 = 24 bytes without its value, and the two values add 6
  // and 11: 456 + 17 = 473 bytes between banner and footer.
  EXPECT_EQ(file.size(), Banner().size() + 19 * (22 + 2) + 6 + 11 + FormFileFooter().size());
}

TEST_F(FormFileTest, ExistingFileIsReplacedByTheNewContents) {
  Put("asc_app.qel", std::string(5000, '\x01'));
  ASSERT_EQ(WriteFormFile(2, systemIo), 0);
  std::string expected = Banner();
  for (const std::string& name : kArtistLabels) expected += name + kBar + kCrLf;
  expected += ExpectedFooter();
  EXPECT_EQ(Contents("asc_app.qel"), expected);
  EXPECT_EQ(Listing(), std::set<std::string>{"asc_app.qel"});
}

// rename(2) replaces a link itself, whereas opening the name for writing would follow the link and
// overwrite elsewhere.txt.
TEST_F(FormFileTest, SymlinkOfTheNameIsReplacedNotFollowed) {
  Put("elsewhere.txt", "keep me");
  std::filesystem::create_symlink("elsewhere.txt", "vga_app.qel");
  ASSERT_EQ(WriteFormFile(4, systemIo), 0);
  EXPECT_FALSE(std::filesystem::is_symlink("vga_app.qel"));
  EXPECT_EQ(Contents("vga_app.qel").substr(0, Banner().size()), Banner());
  EXPECT_EQ(Contents("elsewhere.txt"), "keep me");
}

TEST_F(FormFileTest, ReadOnlyFileIsAccessDeniedAndStaysAsItWas) {
  Put("lit_app.qel", "old form");
  ASSERT_EQ(chmod("lit_app.qel", 0444), 0);
  // rename(2) asks for write permission on the directory, not on the file it replaces, so this
  // refusal has to come from a step before the rename.
  EXPECT_EQ(WriteFormFile(5, systemIo), EACCES);
  EXPECT_EQ(IoErrorNumber(EACCES), 5);
  EXPECT_EQ(Contents("lit_app.qel"), "old form");
  EXPECT_EQ(Listing(), std::set<std::string>{"lit_app.qel"});
}

TEST_F(FormFileTest, NewFileGetsModeSixSixSixLessTheUmask) {
  // The mask belongs to the whole process. It is put back before the first assertion, which could
  // leave the test early and let the mask leak into later tests.
  mode_t old = umask(027);
  int result = WriteFormFile(1, systemIo);
  umask(old);
  ASSERT_EQ(result, 0);
  struct stat st {};
  ASSERT_EQ(stat("ans_app.qel", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A replaced file hands its permission bits on, whatever the umask; a new
// one (or one in place of a symbolic link) gets 0666 less the umask, the
// board form's 0600 less the umask, as it holds a password.
struct ModeCase {
  const char* name;
  int kind;
  int oldMode;  // kNoFile, kSymlink or the mode of the file replaced
  mode_t umask;
  mode_t expected;
};
constexpr int kNoFile = -1;
constexpr int kSymlink = -2;

// GoogleTest finds this for its messages; without it a failing case would be shown as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) {
  *out << c.name;
}

class FormFileModeTest : public FormFileTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FormFileModeTest, FileGetsItsPermissionBits) {
  const ModeCase& c = GetParam();
  const std::string name = FormCatalogue(c.kind).FileName;
  if (c.oldMode == kSymlink) {
    Put("elsewhere", "not a form");
    // The target is open to all, so a writer that took its mode through the link would end at 0666
    // and not at the expected 0600 or 0640.
    ASSERT_EQ(chmod("elsewhere", 0666), 0);
    std::filesystem::create_symlink("elsewhere", name);
  } else if (c.oldMode != kNoFile) {
    Put(name, "the old form");
    ASSERT_EQ(chmod(name.c_str(), static_cast<mode_t>(c.oldMode)), 0);
  }
  const mode_t old = umask(c.umask);
  const int result = WriteFormFile(c.kind, systemIo);
  umask(old);
  ASSERT_EQ(result, 0);
  struct stat st {};
  // lstat does not follow links, so a link left in place would fail the regular file check.
  ASSERT_EQ(lstat(name.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, c.expected) << std::oct << (st.st_mode & 07777);
  EXPECT_EQ(Contents(name).substr(0, Banner().size()), Banner());
}

// Some replaced files meet a mask that would cut their bits: 0660 under 077 must stay 0660. In
// place of a link the mask does count: 0666 without the bits of 027 is 0640. The names become part
// of the test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, FormFileModeTest,
    ::testing::Values(ModeCase{"NewBoardFile", 6, kNoFile, 022, 0600},
                      ModeCase{"NewBoardFileUnderAGroupUmask", 6, kNoFile, 002, 0600},
                      ModeCase{"NewBoardFileUnderAStrictUmask", 6, kNoFile, 077, 0600},
                      ModeCase{"BoardFileInPlaceOfASymlink", 6, kSymlink, 022, 0600},
                      ModeCase{"SiteFileInPlaceOfASymlink", 7, kSymlink, 027, 0640},
                      ModeCase{"ReplacedPrivateArtistFile", 2, 0600, 022, 0600},
                      ModeCase{"ReplacedGroupFileUnderAStrictUmask", 3, 0660, 077, 0660},
                      ModeCase{"ReplacedOpenFileUnderAStrictUmask", 4, 0666, 077, 0666},
                      ModeCase{"ReplacedBoardFileTheUserOpenedUp", 6, 0644, 022, 0644},
                      ModeCase{"ReplacedWriteOnlyFile", 5, 0200, 022, 0200}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

// The operating system's io, which dies at the first write of a file as a
// signal would end the run there, and remembers its temporary file's name.
class DyingIo : public TemporaryNameIo {
 public:
  // The file is looked for on both sides of the removal, while WriteFormFile is still in the
  // middle of its work. The error returned then lets the test go on where a real signal would have
  // ended the run.
  int Write(int fd, std::string_view bytes) override {
    if (dieAtWrite) {
      existedAtDeath = std::filesystem::exists(made);
      host::RemoveUnfinishedFile();
      goneAfterDeath = !std::filesystem::exists(made);
      return EIO;
    }
    return SystemFileIo::Write(fd, bytes);
  }
  bool dieAtWrite = false;
  bool existedAtDeath = false;
  bool goneAfterDeath = false;
};

TEST_F(FormFileTest, TemporaryFileUnderWayIsWhatADyingRunRemoves) {
  Put("ans_app.qel", "the old form");
  DyingIo io;
  io.dieAtWrite = true;
  EXPECT_EQ(WriteFormFile(1, {io}), EIO);
  // Without this check goneAfterDeath would also hold if there had never been a temporary file.
  EXPECT_TRUE(io.existedAtDeath);
  EXPECT_TRUE(io.goneAfterDeath);
  EXPECT_EQ(Listing(), std::set<std::string>{"ans_app.qel"});
  EXPECT_EQ(Contents("ans_app.qel"), "the old form");
}

TEST_F(FormFileTest, FinishedFileIsNoLongerTheDyingRunsToRemove) {
  DyingIo io;
  // The rename frees the temporary name, so a file that turns up under it later is not the
  // writer's. The name must be forgotten by then, or the removal below would delete that file.
  ASSERT_EQ(WriteFormFile(1, {io}), 0);
  // Another file under the temporary name, as another run might make.
  Put(io.made, "someone else's");
  host::RemoveUnfinishedFile();
  EXPECT_EQ(Contents(io.made), "someone else's");
  EXPECT_EQ(Contents("ans_app.qel").substr(0, Banner().size()), Banner());
}

// Root may write any file, so a user without the right is played by a child
// process that gives up root for nobody.
TEST_F(FormFileTest, FileTheUserMayNotWriteIsAccessDeniedWhileTheNextOneIsWritten) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become another user";
  Put("ans_app.qel", "root's form");
  ASSERT_EQ(chmod("ans_app.qel", 0644), 0);
  // Creating and renaming files needs write permission on the directory. The child must have it,
  // or the second write would fail as well and the first would prove nothing about the file.
  ASSERT_EQ(chmod(scratch().c_str(), 0777), 0);

  // -1 is neither success nor an error number, so it marks a child that could not change its user
  // and never tried to write.
  int results[2] = {-1, -1};
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int out[2] = {-1, -1};
    // The group goes first: once the user is changed, the process no longer has the right to
    // change its group.
    if (setgid(65534) == 0 && setuid(65534) == 0) {
      out[0] = WriteFormFile(1, systemIo);
      out[1] = WriteFormFile(2, systemIo);
    }
    ssize_t ignored = write(fds[1], out, sizeof out);
    (void)ignored;
    // _exit skips destructors and exit handlers, so the child neither tears down the fixture nor
    // flushes output buffers copied from the parent.
    _exit(0);
  }
  // With its own write end open the parent would never see the end of the pipe, and the read would
  // hang if the child died before writing.
  close(fds[1]);
  ASSERT_EQ(read(fds[0], results, sizeof results), static_cast<ssize_t>(sizeof results));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);

  EXPECT_EQ(results[0], EACCES);
  EXPECT_EQ(results[1], 0);
  EXPECT_EQ(Contents("ans_app.qel"), "root's form");
  EXPECT_EQ(Contents("asc_app.qel").substr(0, Banner().size()), Banner());
}

// One step to fail and the error it fails with, which WriteFormFile must return unchanged; ioError
// is what IoErrorNumber makes of it.
struct FailureCase {
  const char* name;
  Step step;
  int nth;  // which call of that step fails (writes: 1 is the first banner character)
  int error;
  int ioError;
};

class FormFileFailureTest : public FormFileTest,
                            public ::testing::WithParamInterface<FailureCase> {};

// Banner characters, field lines and footer characters are single writes:
// write n is banner character n, then the 19 lines, then the footer.
const int kFirstLine = static_cast<int>(FormFileBanner().size()) + 1;
// With a banner of B characters the lines are writes B + 1 to B + 19, so the footer starts at
// write B + 20.
const int kFirstFooter = kFirstLine + 19;

TEST_P(FormFileFailureTest, FailedStepLeavesTheOldFileAndNoTemporaryFile) {
  const FailureCase& c = GetParam();
  Put("rip_app.qel", "the old form");
  FaultyIo io("rip_app.qel", c.step, c.nth, c.error);
  EXPECT_EQ(WriteFormFile(3, {io}), c.error);
  EXPECT_EQ(IoErrorNumber(c.error), c.ioError);
  EXPECT_EQ(Contents("rip_app.qel"), "the old form");
  EXPECT_EQ(Listing(), std::set<std::string>{"rip_app.qel"});
}

// The write cases sit at the borders: kFirstLine - 1 is the last banner character, kFirstLine the
// first field line and kFirstFooter - 1 the 19th. Errors of the check and of creation map to 2 to
// 5, those from the first write on to 101.
INSTANTIATE_TEST_SUITE_P(
    Steps, FormFileFailureTest,
    ::testing::Values(FailureCase{"Check", Step::kCheck, 1, EACCES, 5},
                      FailureCase{"CreateNoDirectory", Step::kCreate, 1, ENOENT, 2},
                      FailureCase{"CreatePath", Step::kCreate, 1, ENOTDIR, 3},
                      FailureCase{"CreateTooManyOpen", Step::kCreate, 1, EMFILE, 4},
                      FailureCase{"FirstBannerCharacter", Step::kWrite, 1, ENOSPC, 101},
                      FailureCase{"LastBannerCharacter", Step::kWrite, kFirstLine - 1, EIO, 101},
                      FailureCase{"FirstFieldLine", Step::kWrite, kFirstLine, ENOSPC, 101},
                      FailureCase{"LastFieldLine", Step::kWrite, kFirstFooter - 1, EDQUOT, 101},
                      FailureCase{"FooterCharacter", Step::kWrite, kFirstFooter + 100, EFBIG, 101},
                      FailureCase{"Sync", Step::kSync, 1, EIO, 101},
                      FailureCase{"Close", Step::kClose, 1, EIO, 101},
                      FailureCase{"Rename", Step::kRename, 1, EXDEV, 101}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(FormFileTest, EveryBannerAndFooterCharacterIsAWriteOfItsOwn) {
  // The step numbers above hold only if a file takes exactly this many
  // writes: banner characters, 19 lines, footer characters.
  const int last = kFirstFooter + static_cast<int>(FormFileFooter().size()) - 1;
  FaultyIo atLast("rip_app.qel", Step::kWrite, last, ENOSPC);
  EXPECT_EQ(WriteFormFile(3, {atLast}), ENOSPC) << "the final \".\" is a write of its own";
  // This fault waits for a call that must not come, so success means at most last writes; with the
  // check above there are exactly last.
  FaultyIo pastLast("rip_app.qel", Step::kWrite, last + 1, ENOSPC);
  EXPECT_EQ(WriteFormFile(3, {pastLast}), 0) << "and nothing is written after it";
}

TEST(IoErrorNumberTest, ClassicNumbersForTheOperatingSystemsReasons) {
  struct Case {
    int osError, ioError;
  };
  // Several reasons share a number: a name too long or a loop of links counts as 3 like ENOTDIR, a
  // read-only file system or a directory as 5 like EACCES. EINVAL gives 101, the same as the write
  // errors.
  const Case cases[] = {{ENOENT, 2}, {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {ELOOP, 3},
                        {EMFILE, 4}, {ENFILE, 4},  {EACCES, 5},       {EPERM, 5},
                        {EROFS, 5},  {EISDIR, 5},  {ENOSPC, 101},     {EDQUOT, 101},
                        {EIO, 101},  {EFBIG, 101}, {EXDEV, 101},      {EINVAL, 101}};
  for (const Case& c : cases) {
    EXPECT_EQ(IoErrorNumber(c.osError), c.ioError) << std::strerror(c.osError);
  }
}

TEST_F(FormFileTest, DirectoryOfTheNameIsAccessDenied) {
  std::filesystem::create_directory("bbs_app.qel");
  int error = WriteFormFile(6, systemIo);
  // Only the mapped number is checked, since EISDIR, EACCES and EPERM all give 5 and any of them
  // would do here.
  EXPECT_EQ(IoErrorNumber(error), 5);
  EXPECT_TRUE(std::filesystem::is_directory("bbs_app.qel"));
  EXPECT_EQ(Listing(), std::set<std::string>{"bbs_app.qel"});
}

}  // namespace
}  // namespace app
