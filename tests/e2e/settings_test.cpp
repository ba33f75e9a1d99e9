// The run-time settings in the real program: the recruiter's address and
// the output folder from options and environment variables, and bad values
// refused before the terminal is touched.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/app_session.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"

namespace e2e {
namespace {

// The harness: the program on a pseudo-terminal, read back through libvterm.
using namespace support;

// Where the settings come from in one run; "{out}" in a value stands for
// the output folder of the test.
struct Given {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
};

// Works on its own copy of the values and replaces the first "{out}" in each, 5 being that mark's
// length; values without it pass unchanged. With the folder /tmp/x, "{out}/missing" becomes
// "/tmp/x/missing". The parameters are built before a test has made its folder, so the path can
// only be put in here.
std::vector<std::string> WithFolder(std::vector<std::string> values, const std::string& folder) {
  for (std::string& v : values) {
    if (std::size_t at = v.find("{out}"); at != std::string::npos) v.replace(at, 5, folder);
  }
  return values;
}

// GoogleTest finds this by argument-dependent lookup and prints the case's name for a parameter
// instead of its raw bytes.
void PrintTo(const Given& given, std::ostream* os) {
  *os << given.name;
}

class SettingsTest : public ::testing::TestWithParam<Given> {};

// "jörg@qel.example": the form file holds "ö" as byte 94h of code page 437.
constexpr const char* kAddress = "j\xC3\xB6rg@qel.example";
// A hex escape takes in every hex digit that follows; "r" is none, so the byte ends at 94 without
// splitting the literal.
constexpr const char* kAddressCp437 = "j\x94rg@qel.example";

TEST_P(SettingsTest, TheFormGoesToTheOutputFolderWithTheAddressGiven) {
  // The program runs in one folder and is told to save in the other, so a form saved in the wrong
  // place shows up.
  ScratchDir work, out;
  RunOptions options{work.path(), {}, false};
  options.arguments = WithFolder(GetParam().arguments, out.path().string());
  options.environment = WithFolder(GetParam().environment, out.path().string());
  AppSession app(options);
  ASSERT_TRUE(app.AwaitText(4, 17, "ans> ··"));
  ASSERT_TRUE(OpensTheRipForm(app));
  app.Type("zork");
  ASSERT_TRUE(app.AwaitText(19, 3, "zork"));
  ASSERT_TRUE(SavesTheRipForm(app));
  // Line 3 of the saving screen: the address, then the rest of the line.
  const std::string row = app.Text(1, 19, 80);
  EXPECT_NE(row.find("jörg@qel.example or contact  him on irc... /whois brannoc*"),
            std::string::npos)
      << row;
  app.Type(" ");

  // The folders are looked at only after the program has ended, when nothing more can be written.
  EXPECT_TRUE(ExitedWith(app.AwaitEnd(), 0));
  EXPECT_TRUE(work.Names().empty());
  EXPECT_EQ(out.Names(), std::vector<std::string>{"rip_app.qel"});
  // The same address was two bytes on the UTF-8 screen and must be one byte in the file.
  EXPECT_EQ(out.Read("rip_app.qel"), ExpectedArtistFile({"zork"}, kAddressCp437));
}

// In OptionsWin the variables name another address and "/", so the test fails if either beats its
// option. That case also joins name and value with "=", where Options passes them as separate
// arguments.
INSTANTIATE_TEST_SUITE_P(
    FromOutside, SettingsTest,
    ::testing::Values(Given{"Options", {"--recruiter", kAddress, "--output-dir", "{out}"}, {}},
                      Given{"Variables",
                            {},
                            {std::string("VORLAINE_RECRUITER=") + kAddress,
                             "VORLAINE_OUTPUT_DIR={out}"}},
                      Given{"OptionsWin",
                            {"--recruiter=" + std::string(kAddress), "--output-dir={out}"},
                            {"VORLAINE_RECRUITER=other@qel.example", "VORLAINE_OUTPUT_DIR=/"}}),
    [](const ::testing::TestParamInfo<Given>& info) { return info.param.name; });

struct Refused {
  const char* name;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  // Without the program's name in front and the newline after it; may hold "{out}".
  std::string message;
};

void PrintTo(const Refused& refused, std::ostream* os) {
  *os << refused.name;
}

class RefusedSettingTest : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedSettingTest, EndsWithUsageErrorBeforeTheTerminalIsTouched) {
  // The error output gets a third folder, so its file does not count among the names in the other
  // two.
  ScratchDir work, out, logs;
  // The FileForFolder case names this by a relative path, which works because the program runs in
  // this folder. It is there in every case, so the check at the end expects it.
  work.Write("not-a-folder", "x");
  RunOptions options{work.path(), logs / "stderr", false};
  options.arguments = WithFolder(GetParam().arguments, out.path().string());
  options.environment = WithFolder(GetParam().environment, out.path().string());
  AppSession app(options);
  ASSERT_TRUE(app.Started());

  EXPECT_TRUE(ExitedWith(app.AwaitEnd(), 64));
  const std::string message = WithFolder({GetParam().message}, out.path().string())[0];
  // The whole output is compared, so a second complaint would fail the test too.
  EXPECT_EQ(logs.Read("stderr"), "vorlaine-appgen: " + message + "\n");
  // Gives late output time to arrive; without it a count of zero would prove little.
  app.Follow(50ms);
  EXPECT_EQ(app.BytesShown(), 0u) << "the terminal was written to";
  EXPECT_TRUE(SameMode(app.modeBefore(), app.modeNow()));
  EXPECT_EQ(work.Names(), std::vector<std::string>{"not-a-folder"});
  EXPECT_TRUE(out.Names().empty());
}

// Characters are counted from 1 and the first bad one is named: in EscapeInAddress the escape is
// character 2, and the bell at character 11 goes unmentioned. 23 letters are one more than the
// limit of 22. In the last case the good option hides the bad folder variable, so only the address
// is refused.
INSTANTIATE_TEST_SUITE_P(
    Bad, RefusedSettingTest,
    ::testing::Values(
        Refused{"EscapeInAddress",
                {"--recruiter", "a\x1b]0;owned\x07@b"},
                {},
                "the recruiter's address from --recruiter has a control character at character 2"},
        Refused{"NewlineInAddressVariable",
                {"--output-dir", "{out}"},
                {"VORLAINE_RECRUITER=a\nb"},
                "the recruiter's address from VORLAINE_RECRUITER has a control character at "
                "character 2"},
        Refused{"AddressTooLong",
                {"--recruiter", std::string(23, 'a')},
                {},
                "the recruiter's address from --recruiter is longer than 22 characters"},
        Refused{"MissingFolder",
                {"--output-dir", "{out}/missing"},
                {},
                "the output folder '{out}/missing' from --output-dir does not exist"},
        Refused{"FileForFolder",
                {},
                {"VORLAINE_OUTPUT_DIR=not-a-folder"},
                "the output folder 'not-a-folder' from VORLAINE_OUTPUT_DIR is not a folder"},
        Refused{"BadVariableUnderAGoodOption",
                {"--output-dir", "{out}"},
                {"VORLAINE_OUTPUT_DIR=/no/such", "VORLAINE_RECRUITER=\x7f"},
                "the recruiter's address from VORLAINE_RECRUITER has a control character at "
                "character 1"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
