// The program hosted over ssh as deploy/ssh ships it: a private sshd whose
// forced command is the session wrapper, and an ssh client in a terminal.
// The forms land in the spool, one private folder per session, whether the
// applicant leaves or the connection dies.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "private_sshd.h"
#include "support/app_session.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"

namespace e2e {
namespace {

// The harness: the program on a pseudo-terminal, read back through libvterm.
using namespace support;

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Whether any row of the terminal holds `text`.
bool ShowsAnywhere(const AppSession& client, const std::string& text) {
  for (int row = 1; row <= 25; ++row) {
    if (client.Text(1, row, 80).find(text) != std::string::npos) return true;
  }
  return false;
}

// The line the applicant reads at the end of a session that left forms.
std::string Received(const std::string& forms) {
  return "vorlaine: the group has received " + forms + " - nothing more needs to be sent.";
}

class SshHostingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (sshd_.badConfiguration()) FAIL() << sshd_.whyNot();
    if (!sshd_.whyNot().empty()) GTEST_SKIP() << sshd_.whyNot();
  }

  RunOptions ClientOptions() const {
    RunOptions options{home_.path(), {}, false};
    options.program = sshd_.ClientProgram();
    options.arguments = sshd_.ClientArguments();
    return options;
  }

  RunOptions PasswordClientOptions() const {
    RunOptions options = ClientOptions();
    options.arguments = sshd_.PasswordClientArguments();
    options.environment = sshd_.PasswordClientEnvironment();
    return options;
  }

  // Opens the rip form, types a handle and a name, and leaves with them saved.
  void SaveARipForm(AppSession& client) {
    ASSERT_TRUE(client.AwaitText(4, 17, "ans> ··", 20s)) << sshd_.Log();
    ASSERT_TRUE(OpensTheRipForm(client));
    client.Type("zork\r");
    ASSERT_TRUE(client.AwaitText(19, 3, "zork"));
    client.Type("ann smith");
    ASSERT_TRUE(client.AwaitText(19, 4, "ann smith"));
    ASSERT_TRUE(SavesTheRipForm(client));
    client.Type(" ");
  }

  PrivateSshd sshd_;
  ScratchDir home_;  // the client's current folder, which nothing is written to
};

TEST_F(SshHostingTest, ATypicalRunPutsTheRipFormInAPrivateSessionFolder) {
  AppSession client(ClientOptions());
  ASSERT_TRUE(client.Started());
  // "·" shows only in UTF-8: the wrapper gave the session a locale the
  // client did not send.
  SaveARipForm(client);
  if (HasFatalFailure()) return;

  EXPECT_TRUE(
      client.AwaitCondition([&] { return ShowsAnywhere(client, Received("rip_app.qel")); }, 15s))
      << "the applicant is not told what the group received";
  const std::optional<int> status = client.AwaitEnd();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(ExitedWith(status, 0)) << "ssh";

  const std::vector<std::filesystem::path> sessions = sshd_.Sessions();
  ASSERT_EQ(sessions.size(), 1u);
  struct stat folder {};
  ASSERT_EQ(stat(sessions[0].c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u) << "the session folder is not private";
  EXPECT_EQ(Names(sessions[0]), std::vector<std::string>{"rip_app.qel"});
  // The recruiter's address of the hosting configuration reached the form.
  EXPECT_EQ(Contents(sessions[0] / "rip_app.qel"),
            ExpectedArtistFile({"zork", "ann smith"}, sshd_.recruiter()));
  EXPECT_TRUE(Names(home_.path()).empty());
}

TEST_F(SshHostingTest, APasswordLoginSavesItsFormLogsItAndNotifiesTheGroupOnce) {
  if (!sshd_.guided()) GTEST_SKIP() << "only root can make an account with a password";
  AppSession client(PasswordClientOptions());
  ASSERT_TRUE(client.Started());
  SaveARipForm(client);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(client.AwaitEnd().has_value());

  const std::vector<std::filesystem::path> sessions = sshd_.Sessions();
  ASSERT_EQ(sessions.size(), 1u);
  const std::string form = Contents(sessions[0] / "rip_app.qel");
  EXPECT_EQ(form, ExpectedArtistFile({"zork", "ann smith"}, sshd_.recruiter()));
  EXPECT_EQ(sshd_.SystemLog(), "-t vorlaine-session forms received in " + sessions[0].string() +
                                   ": rip_app.qel (" + std::to_string(form.size()) + " bytes)\n");
  // The notify command runs in a session of its own, so it may come a
  // moment after the login ends.
  EXPECT_TRUE(
      client.AwaitCondition([&] { return sshd_.Notified() == sessions[0].string() + "\n"; }, 30s))
      << "notified: " << sshd_.Notified();
}

TEST_F(SshHostingTest, AClientThatDropsInTheMenuLeavesNoFolderAndNotifiesNoOne) {
  AppSession client(ClientOptions());
  ASSERT_TRUE(client.AwaitText(4, 17, "ans> ··", 20s)) << sshd_.Log();
  ASSERT_EQ(sshd_.Sessions().size(), 1u) << "the session has no folder while it runs";
  client.Signal(SIGKILL);
  EXPECT_TRUE(client.AwaitCondition([&] { return sshd_.Sessions().empty(); }, 15s))
      << "an empty session folder stays after a dropped connection";
  EXPECT_EQ(sshd_.Notified(), "");
  EXPECT_EQ(sshd_.SystemLog(), "");
}

TEST_F(SshHostingTest, AClientKilledMidFormLeavesItsMarkedFormInItsOwnFolder) {
  // A first applicant leaves without a form: the second one's folder is
  // another.
  {
    AppSession first(ClientOptions());
    ASSERT_TRUE(first.AwaitText(4, 17, "ans> ··", 20s)) << sshd_.Log();
    first.Type(kEscKey);
    ASSERT_TRUE(first.AwaitText(25, 23, "press space to return to operating system"));
    first.Type(" ");
    EXPECT_TRUE(first.AwaitCondition(
        [&] { return ShowsAnywhere(first, "vorlaine: no forms were received."); }, 15s));
    ASSERT_TRUE(first.AwaitEnd().has_value());
  }
  EXPECT_TRUE(sshd_.Sessions().empty()) << "an empty session folder stays";

  AppSession client(ClientOptions());
  ASSERT_TRUE(client.AwaitText(4, 17, "ans> ··", 20s)) << sshd_.Log();
  client.Type(kEnterKey);
  ASSERT_TRUE(client.AwaitText(5, 3, "handle:"));
  client.Type("vel");
  ASSERT_TRUE(client.AwaitText(19, 3, "vel"));
  client.Signal(SIGKILL);

  // The server sees the connection drop, the program gets a hang-up and
  // writes the marked form; the wrapper still logs it and tells the group.
  std::filesystem::path form;
  EXPECT_TRUE(client.AwaitCondition(
      [&] {
        const std::vector<std::filesystem::path> sessions = sshd_.Sessions();
        if (sessions.size() != 1) return false;
        form = sessions[0] / "ans_app.qel";
        return Contents(form) == ExpectedArtistFile({"vel"}, sshd_.recruiter());
      },
      15s))
      << "the spool holds " << sshd_.Sessions().size() << " folders; " << sshd_.Log();
  if (sshd_.guided()) {
    EXPECT_TRUE(client.AwaitCondition(
        [&] { return sshd_.Notified() == form.parent_path().string() + "\n"; }, 30s))
        << "notified: " << sshd_.Notified();
    EXPECT_NE(sshd_.SystemLog().find("ans_app.qel"), std::string::npos) << sshd_.SystemLog();
  }
}

TEST_F(SshHostingTest, ANotifyCommandThatHangsHoldsUpNeitherTheApplicantNorTheNext) {
  if (!sshd_.guided()) GTEST_SKIP() << "the notify command is set up by the hosting guide, as root";
  sshd_.MakeNotifyHang();
  {
    AppSession first(ClientOptions());
    SaveARipForm(first);
    if (HasFatalFailure()) return;
    // Well before the notify command's 5 s limit, let alone its 60 s sleep.
    const std::optional<int> status = first.AwaitEnd(4s);
    ASSERT_TRUE(status.has_value()) << "the login waits for the notify command";
    EXPECT_TRUE(first.AwaitCondition([&] { return !sshd_.Notified().empty(); }, 10s));
  }
  AppSession next(ClientOptions());
  EXPECT_TRUE(next.AwaitText(4, 17, "ans> ··", 10s)) << sshd_.Log();
}

}  // namespace
}  // namespace e2e
