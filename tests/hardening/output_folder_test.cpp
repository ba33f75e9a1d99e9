// A form folder that cannot take the form files is refused at the start,
// before the first screen, with the reason named and the usage exit code:
// never after the applicant has filled the forms.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "run_steps.h"
#include "support/app_session.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"

namespace hardening {
namespace {

using support::AppSession;
using support::ScratchDir;

constexpr int kUsageExit = 64;

// A folder inside `dir` whose absolute path is `length` bytes long, made of
// names far below the longest a name may be.
std::string FolderOfLength(const ScratchDir& dir, std::size_t length) {
  std::filesystem::path path = dir.path();
  while (path.native().size() + 1 + 200 < length) path /= std::string(200, 'd');
  const std::size_t rest = length - path.native().size() - 1;
  path /= std::string(rest, 'e');
  std::filesystem::create_directories(path);
  return path.native();
}

struct Refused {
  std::optional<int> status;
  std::string report;
  bool menuShown;
};

// Runs the program in `dir` with `arguments`, its stderr in a file of its own.
Refused RunRefused(const ScratchDir& dir, std::vector<std::string> arguments,
                   bool unprivileged = false) {
  ScratchDir logs;
  support::RunOptions options = RunIn(dir);
  options.stderrFile = logs / "stderr";
  options.arguments = std::move(arguments);
  options.unprivileged = unprivileged;
  AppSession app(options);
  Refused result;
  result.status = app.AwaitEnd(10s);
  result.menuShown = app.Text(4, 17, 7) == "ans> ··";
  result.report = logs.Read("stderr");
  return result;
}

TEST(OutputFolderTest, AFolderTheUserMayNotWriteInIsRefusedAtTheStart) {
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() == 0 && nobody == nullptr) GTEST_SKIP() << "no unprivileged user to run as";
  struct Case {
    const char* what;
    bool given;  // by --output-dir, else the current folder
  };
  for (const Case& c : {Case{"by --output-dir", true}, Case{"the current folder", false}}) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    const std::filesystem::path folder = c.given ? dir / "forms" : dir.path();
    std::filesystem::create_directories(folder);
    if (geteuid() == 0) {
      // The scratch folder is root's alone: nobody could not even reach it.
      ASSERT_EQ(chown(dir.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
      ASSERT_EQ(chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    std::vector<std::string> arguments;
    if (c.given) arguments = {"--output-dir", folder.native()};
    const Refused run = RunRefused(dir, arguments, /*unprivileged=*/true);
    chmod(folder.c_str(), 0755);

    EXPECT_TRUE(ExitedWith(run.status, kUsageExit)) << Describe(run.status);
    EXPECT_FALSE(run.menuShown);
    const std::string named = c.given ? folder.native() : std::string(".");
    EXPECT_NE(run.report.find("'" + named + "'"), std::string::npos) << run.report;
    EXPECT_NE(run.report.find("cannot be written"), std::string::npos) << run.report;
    EXPECT_TRUE(std::filesystem::is_empty(folder));
  }
}

TEST(OutputFolderTest, AFolderTooLongForTheFormNamesIsRefusedAndOneThatFitsTakesTheForms) {
  ScratchDir dir;
  // The form's temporary file no longer fits a path beside this folder.
  const std::string tooLong = FolderOfLength(dir, PATH_MAX - 15);
  const Refused run = RunRefused(dir, {"--output-dir", tooLong});
  EXPECT_TRUE(ExitedWith(run.status, kUsageExit)) << Describe(run.status);
  EXPECT_FALSE(run.menuShown);
  EXPECT_NE(run.report.find("too long for the form files' names"), std::string::npos) << run.report;

  // Long, yet with room for every form file's names.
  ScratchDir other;
  const std::string fits = FolderOfLength(other, PATH_MAX - 100);
  support::RunOptions options = RunIn(other);
  options.arguments = {"--output-dir", fits};
  AppSession app(options);
  AwaitMenu(app);
  OpenArtistForm(app);
  FillArtistForm(app, {"long way"});
  LeaveForm(app, 1, "ans> cs");
  const std::optional<int> status = SaveAndQuit(app);
  EXPECT_TRUE(ExitedWith(status, 0)) << Describe(status);
  const std::string relative = fits.substr(other.path().native().size() + 1);
  EXPECT_EQ(other.Read(relative + "/ans_app.qel"), support::ExpectedArtistFile({"long way"}));
}

}  // namespace
}  // namespace hardening
