// Form files against real faults of the disk, through the real program in
// a pseudo-terminal: three forms are marked (ans, asc, rip, written in that
// order) and the fault hits the second. Every earlier file stays complete,
// the old file of the failed name stays as it was, the other forms are
// written where the disk allows, and the run ends with the I/O error
// number with the terminal put back.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "run_steps.h"
#include "small_disk.h"
#include "support/app_session.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"
#include "terminal_given_back.h"

namespace hardening {
namespace {

using support::AppSession;
using support::ExpectedArtistFile;
using support::ScratchDir;

const std::string kOldAsc = "the old asc form\r\n";
const std::vector<std::string> kAnsValues = {"first"};
const std::vector<std::string> kRipValues = {"third"};

// Values that fill every field of the asc form to its width.
std::vector<std::string> FullValues() {
  std::vector<std::string> values;
  for (std::size_t i = 0; i < 19; ++i) {
    values.push_back(
        std::string(static_cast<std::size_t>(kArtistFields[i].width), static_cast<char>('a' + i)));
  }
  return values;
}

// Opens ans, asc and rip in turn, types their values and leaves each form
// with Esc.
void MarkThreeForms(AppSession& app, const std::vector<std::string>& ans,
                    const std::vector<std::string>& asc, const std::vector<std::string>& rip) {
  AwaitMenu(app);
  const std::vector<std::string>* values[] = {&ans, &asc, &rip};
  const char* entries[] = {"ans> cs", "asc> cs", "rip> cs"};
  for (int kind = 1; kind <= 3; ++kind) {
    if (kind > 1) app.Type(support::kDownKey);
    OpenArtistForm(app);
    FillArtistForm(app, *values[kind - 1]);
    LeaveForm(app, kind, entries[kind - 1]);
  }
}

// The same, then Esc in the menu, which starts the saving; how the run
// then ends.
std::optional<int> MarkThreeFormsAndLeave(AppSession& app, const std::vector<std::string>& ans,
                                          const std::vector<std::string>& asc,
                                          const std::vector<std::string>& rip) {
  MarkThreeForms(app, ans, asc, rip);
  app.Type(support::kEscKey);
  return app.AwaitEnd();
}

// The program's stderr goes to a file of its own.
struct Logged {
  ScratchDir logs;
  std::string Report() const { return logs.Read("stderr"); }
  support::RunOptions In(const ScratchDir& dir) const {
    support::RunOptions options = RunIn(dir);
    options.stderrFile = logs / "stderr";
    return options;
  }
};

TEST(FormFileFaultTest, ReadOnlyFileOfTheNameIsAccessDeniedEvenForRoot) {
  ScratchDir dir;
  Logged log;
  dir.Write("asc_app.qel", kOldAsc);
  ASSERT_EQ(chmod((dir / "asc_app.qel").c_str(), 0444), 0);
  AppSession app(log.In(dir));
  const std::optional<int> status = MarkThreeFormsAndLeave(app, kAnsValues, {"second"}, kRipValues);

  EXPECT_TRUE(ExitedWith(status, 5)) << Describe(status);
  EXPECT_EQ(log.Report(), "Runtime error 5\nasc_app.qel: Permission denied\n");
  EXPECT_EQ(dir.Read("ans_app.qel"), ExpectedArtistFile(kAnsValues));
  EXPECT_EQ(dir.Read("asc_app.qel"), kOldAsc);
  struct stat info {};
  ASSERT_EQ(stat((dir / "asc_app.qel").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);
  EXPECT_EQ(dir.Read("rip_app.qel"), ExpectedArtistFile(kRipValues));
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ans_app.qel", "asc_app.qel", "rip_app.qel"}));
  EXPECT_TRUE(TerminalGivenBack(app));
}

TEST(FormFileFaultTest, DirectoryTheUserCannotWriteFailsEveryFormAndKeepsTheOldOne) {
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() == 0 && nobody == nullptr) GTEST_SKIP() << "no unprivileged user to run as";
  ScratchDir dir;
  Logged log;
  dir.Write("asc_app.qel", kOldAsc);
  if (geteuid() == 0) {
    ASSERT_EQ(chown(dir.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(chown((dir / "asc_app.qel").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  ASSERT_EQ(chmod((dir / "asc_app.qel").c_str(), 0644), 0);
  support::RunOptions options = log.In(dir);
  options.unprivileged = true;
  AppSession app(options);
  // The start refuses a folder it may not write in; this one is taken away
  // during the run. The old file may be written; the directory holding it
  // may not.
  AwaitMenu(app);
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  const std::optional<int> status = MarkThreeFormsAndLeave(app, kAnsValues, {"second"}, kRipValues);

  EXPECT_TRUE(ExitedWith(status, 5)) << Describe(status);
  EXPECT_EQ(log.Report(),
            "Runtime error 5\nans_app.qel: Permission denied\nasc_app.qel: Permission denied\n"
            "rip_app.qel: Permission denied\n");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"asc_app.qel"});
  EXPECT_EQ(dir.Read("asc_app.qel"), kOldAsc);
  EXPECT_TRUE(TerminalGivenBack(app));
  chmod(dir.path().c_str(), 0755);
}

TEST(FormFileFaultTest, SymlinksOfTheNamesAreReplacedAndTheirTargetsLeftAlone) {
  ScratchDir dir, elsewhere;
  elsewhere.Write("target.txt", "not a form");
  elsewhere.Write("read-only.txt", "read only");
  ASSERT_EQ(chmod((elsewhere / "read-only.txt").c_str(), 0444), 0);
  std::filesystem::create_directory(elsewhere / "folder");
  std::filesystem::create_symlink(elsewhere / "missing", dir / "ans_app.qel");
  std::filesystem::create_symlink(elsewhere / "target.txt", dir / "asc_app.qel");
  std::filesystem::create_symlink(elsewhere / "folder", dir / "rip_app.qel");
  std::filesystem::create_symlink(elsewhere / "read-only.txt", dir / "vga_app.qel");
  AppSession app(RunIn(dir));
  MarkThreeForms(app, kAnsValues, {"second"}, kRipValues);
  app.Type(support::kDownKey);
  OpenArtistForm(app);  // vga
  LeaveForm(app, 4, "vga> cs");
  const std::optional<int> status = SaveAndQuit(app);

  EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status);
  for (const char* name : {"ans_app.qel", "asc_app.qel", "rip_app.qel", "vga_app.qel"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(dir / name)))
        << name;
  }
  EXPECT_EQ(dir.Read("ans_app.qel"), ExpectedArtistFile(kAnsValues));
  EXPECT_EQ(dir.Read("asc_app.qel"), ExpectedArtistFile({"second"}));
  EXPECT_EQ(dir.Read("rip_app.qel"), ExpectedArtistFile(kRipValues));
  EXPECT_EQ(dir.Read("vga_app.qel"), ExpectedArtistFile({}));
  EXPECT_EQ(elsewhere.Read("target.txt"), "not a form");
  EXPECT_EQ(elsewhere.Read("read-only.txt"), "read only");
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere / "folder"));
  EXPECT_EQ(elsewhere.Names(), (std::vector<std::string>{"folder", "read-only.txt", "target.txt"}));
  EXPECT_TRUE(TerminalGivenBack(app));
}

TEST(FormFileFaultTest, FullDiskKeepsTheEarlierFileAndTheOldOneAndEndsWithDiskWriteError) {
  ScratchDir dir;
  Logged log;
  SmallDisk disk(dir.path(), 16 * 4096);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  dir.Write("asc_app.qel", kOldAsc);
  // Room for one form file: the first one written takes it.
  ASSERT_TRUE(disk.FillLeaving("filler", 1));
  AppSession app(log.In(dir));
  const std::optional<int> status = MarkThreeFormsAndLeave(app, kAnsValues, {"second"}, kRipValues);

  EXPECT_TRUE(ExitedWith(status, 101)) << Describe(status);
  EXPECT_EQ(log.Report(),
            "Runtime error 101\nasc_app.qel: No space left on device\n"
            "rip_app.qel: No space left on device\n");
  EXPECT_EQ(dir.Read("ans_app.qel"), ExpectedArtistFile(kAnsValues));
  EXPECT_EQ(dir.Read("asc_app.qel"), kOldAsc);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ans_app.qel", "asc_app.qel", "filler"}));
  EXPECT_TRUE(TerminalGivenBack(app));
}

// A file size limit (ulimit -f) makes the write that crosses it fail, at
// any byte: inside the banner, inside a field line or inside the footer.
struct SizeLimitCase {
  const char* name;
  std::size_t limit;  // bytes, counted from the start of a form file
  bool othersFit;     // whether the empty ans and rip files stay within it
};

void PrintTo(const SizeLimitCase& c, std::ostream* out) {
  *out << c.name;
}

class FileSizeLimitTest : public ::testing::TestWithParam<SizeLimitCase> {};

const std::size_t kFooter = 239 + std::string(RECRUITER_ADDRESS).size();
const std::size_t kEmptyFile = ExpectedArtistFile({}).size();
const std::size_t kBanner = kEmptyFile - 19 * 24 - kFooter;
const std::size_t kFullFile = ExpectedArtistFile(FullValues()).size();

TEST_P(FileSizeLimitTest, WriteThatCrossesTheLimitFailsItsFormAlone) {
  const SizeLimitCase& c = GetParam();
  if (c.othersFit) {
    ASSERT_GE(c.limit, kEmptyFile) << "the empty forms must fit";
  }
  ScratchDir dir;
  Logged log;
  dir.Write("asc_app.qel", kOldAsc);
  support::RunOptions options = log.In(dir);
  const rlim_t limit = c.limit;
  options.beforeExec = [limit] {
    rlimit fileSize{limit, limit};
    setrlimit(RLIMIT_FSIZE, &fileSize);
  };
  AppSession app(options);
  const std::optional<int> status = MarkThreeFormsAndLeave(app, {}, FullValues(), {});

  EXPECT_TRUE(ExitedWith(status, 101)) << Describe(status);
  EXPECT_EQ(dir.Read("asc_app.qel"), kOldAsc);
  if (c.othersFit) {
    EXPECT_EQ(log.Report(), "Runtime error 101\nasc_app.qel: File too large\n");
    EXPECT_EQ(dir.Read("ans_app.qel"), ExpectedArtistFile({}));
    EXPECT_EQ(dir.Read("rip_app.qel"), ExpectedArtistFile({}));
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"ans_app.qel", "asc_app.qel", "rip_app.qel"}));
  } else {
    EXPECT_EQ(log.Report(),
              "Runtime error 101\nans_app.qel: File too large\nasc_app.qel: File too large\n"
              "rip_app.qel: File too large\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"asc_app.qel"});
  }
  EXPECT_TRUE(TerminalGivenBack(app));
}

// The full asc file: banner, ten lines of 49 bytes, four short ones (27,
// 32, 27, 27), five of 51, then the footer. Its 17th line covers bytes
// banner + 705 to banner + 755.
INSTANTIATE_TEST_SUITE_P(Limits, FileSizeLimitTest,
                         ::testing::Values(SizeLimitCase{"InsideTheBanner", kBanner / 2, false},
                                           SizeLimitCase{"InsideAFieldLine", kBanner + 730, true},
                                           SizeLimitCase{"InsideTheFooter", kFullFile - kFooter / 2,
                                                         true}),
                         [](const ::testing::TestParamInfo<SizeLimitCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace hardening
