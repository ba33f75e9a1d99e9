// The program as a board's door: started with a drop file, on the
// connection the board hands over, writing into a session folder of its own.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "board_caller.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"

namespace boardtest {
namespace {

namespace fs = std::filesystem;
using support::ScratchDir;

// A DOOR32.SYS as a board writes it, CR LF line ends.
std::string Door32(const std::string& comm, const std::string& handle, const std::string& minutes,
                   const std::string& emulation, const std::string& node) {
  std::vector<std::string> lines = {comm,   handle, "38400", "Mystic BBS v1.12", "7", "Ann Smith",
                                    "zork", "20",   minutes, emulation,          node};
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A door run on the drop file in `dir`, its forms going to `forms`.
CallerOptions DoorCaller(const ScratchDir& dir, const ScratchDir& forms) {
  // The file name is fixed here, so a test has to write its drop file as door32.sys before it
  // builds the caller.
  return {.arguments = {"--door", (dir / "door32.sys").string(), "--output-dir",
                        forms.path().string()}};
}

// The two FAh bytes are CP437 middle dots, the marks of an empty menu entry. Waiting for them
// shows both that the menu is drawn and that the form has not been filled yet.
const std::string kMenuEntry = "ans> \xFA\xFA";

// Types a handle and a name into the first artist form, leaves, saves.
void FillFirstForm(BoardCaller& caller) {
  // An ASSERT that fails in this helper returns from the helper only. The test is marked failed
  // but goes on with its next line.
  ASSERT_TRUE(caller.AwaitText(4, 17, kMenuEntry)) << caller.Text(1, 17, 80);
  caller.Send("\r");
  ASSERT_TRUE(caller.AwaitText(5, 3, "handle:")) << caller.Text(1, 3, 80);
  caller.Send("zork\r");
  // No Enter follows the name, so the form is still open, with this field being edited, when the
  // helper returns. The hang-up and signal tests need that state; the test that saves goes on with
  // LeavesTheFirstFormAndSaves.
  caller.Send("ann smith");
  caller.Follow(300ms);
}

struct DoorRun {
  std::string name;
  int socketHandle;  // -1: standard input and output
  bool doorSys;      // the 52-line DOOR.SYS, not DOOR32.SYS
};

class DoorRunTest : public ::testing::TestWithParam<DoorRun> {};

TEST_P(DoorRunTest, FormTypedOverTheConnectionIsWrittenIntoTheNodesSessionFolder) {
  ScratchDir dir, forms;
  const std::string handle = std::to_string(GetParam().socketHandle);
  // Both formats go under the one name drop.sys, so the name gives no hint which of them is
  // inside. Node 4 is written in either case and must come back as the folder prefix node4- below.
  dir.Write("drop.sys", GetParam().doorSys ? DoorSys("4") : Door32("2", handle, "30", "1", "4"));
  BoardCaller caller(
      {.arguments = {"--door", (dir / "drop.sys").string(), "--output-dir", forms.path().string()},
       .socketHandle = GetParam().socketHandle});
  ASSERT_TRUE(caller.Started());
  FillFirstForm(caller);
  ASSERT_TRUE(LeavesTheFirstFormAndSaves(caller));
  EXPECT_TRUE(ExitedWith(caller.AwaitEnd(), 0));
  std::vector<fs::path> sessions = SessionFolders(forms.path());
  // This must be an ASSERT, since sessions[0] below would read past the end of an empty vector.
  ASSERT_EQ(sessions.size(), 1u);
  // A search with rfind from position 0 can match only at the very start, so a result of 0 means
  // "begins with". What follows the dash is left open.
  EXPECT_EQ(sessions[0].filename().string().rfind("node4-", 0), 0u) << sessions[0];
  EXPECT_EQ(ReadWhole(sessions[0] / "ans_app.qel"),
            support::ExpectedArtistFile({"zork", "ann smith"}));
  // The closing credit, then the word that the forms went through.
  EXPECT_NE(caller.shown().find(".:Oo. vel^oth .oO:."), std::string::npos);
  EXPECT_NE(caller.shown().find("have reached the group"), std::string::npos);
  // A board client is sent CP437 bytes, never UTF-8.
  EXPECT_EQ(caller.shown().find("\xC2\xB7"), std::string::npos);
  // E2 94 are the first two bytes of the UTF-8 box-drawing characters U+2500 to U+253F, and C2 B7
  // is the middle dot.
  EXPECT_EQ(caller.shown().find("\xE2\x94"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Connections, DoorRunTest,
                         ::testing::Values(DoorRun{"StandardInputAndOutput", -1, false},
                                           DoorRun{"SocketHandle", 5, false},
                                           DoorRun{"DoorSysOnStandardInputAndOutput", -1, true}),
                         [](const auto& info) { return info.param.name; });

TEST(DoorRun, CarrierLostMidFormWritesTheMarkedForm) {
  ScratchDir dir, forms;
  dir.Write("door32.sys", Door32("2", "-1", "30", "1", "2"));
  BoardCaller caller(DoorCaller(dir, forms));
  FillFirstForm(caller);
  caller.HangUp();
  std::optional<int> status = caller.AwaitEnd();
  ASSERT_TRUE(status.has_value());
  // WTERMSIG has a meaning only when WIFSIGNALED holds, hence the order. An ordinary exit, even
  // with code 0, fails here.
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << *status;
  std::vector<fs::path> sessions = SessionFolders(forms.path());
  ASSERT_EQ(sessions.size(), 1u);
  // The name was typed without Enter, so this also proves that the field still being edited
  // reaches the file.
  EXPECT_EQ(ReadWhole(sessions[0] / "ans_app.qel"),
            support::ExpectedArtistFile({"zork", "ann smith"}));
}

class DoorSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(DoorSignalTest, EndRequestMidFormWritesTheMarkedFormAndEndsAsTheSignal) {
  ScratchDir dir, forms;
  dir.Write("door32.sys", Door32("2", "-1", "30", "1", "2"));
  BoardCaller caller(DoorCaller(dir, forms));
  FillFirstForm(caller);
  caller.Signal(GetParam());
  std::optional<int> status = caller.AwaitEnd();
  ASSERT_TRUE(status.has_value());
  // The status must show the same signal as the cause of death. A program that wrote the form and
  // then called exit would fail here, though its file were right.
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == GetParam()) << *status;
  std::vector<fs::path> sessions = SessionFolders(forms.path());
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(ReadWhole(sessions[0] / "ans_app.qel"),
            support::ExpectedArtistFile({"zork", "ann smith"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, DoorSignalTest, ::testing::Values(SIGHUP, SIGTERM, SIGINT),
                         [](const auto& info) { return std::to_string(info.param); });

TEST(DoorRun, CallersTimeRunningOutIsAHangUpLeavingNoEmptyFolder) {
  ScratchDir dir, forms;
  // With 0 minutes left the time is over from the start, so nothing is typed and the session ends
  // with no form to write.
  dir.Write("door32.sys", Door32("2", "-1", "0", "1", "2"));
  BoardCaller caller(DoorCaller(dir, forms));
  std::optional<int> status = caller.AwaitEnd();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << *status;
  EXPECT_TRUE(SessionFolders(forms.path()).empty()) << "a session without forms leaves no folder";
}

TEST(DoorRun, AsciiCallerIsToldTheFormsNeedAnsiAndTheDoorReturns) {
  ScratchDir dir, forms;
  dir.Write("door32.sys", Door32("2", "-1", "30", "0", "1"));
  BoardCaller caller(DoorCaller(dir, forms));
  EXPECT_TRUE(ExitedWith(caller.AwaitEnd(), 0));
  const std::string& said = caller.shown();
  EXPECT_NE(said.find("need an ANSI terminal"), std::string::npos) << said;
  EXPECT_EQ(said.find('\x1b'), std::string::npos) << "no escape sequence for an ASCII caller";
  // The first CR LF must also be the last two bytes. For an empty string npos is compared with
  // size() - 2, which wraps to npos - 1, so silence fails as well.
  EXPECT_EQ(said.find("\r\n"), said.size() - 2) << "one line";
  EXPECT_TRUE(SessionFolders(forms.path()).empty());
}

struct BadDropFile {
  std::string name;
  std::string text;   // empty: no file at all
  std::string words;  // in the message
};

class BadDropFileTest : public ::testing::TestWithParam<BadDropFile> {};

TEST_P(BadDropFileTest, EndsWithAMessageAndExit64TouchingNothing) {
  ScratchDir dir, forms, logs;
  if (!GetParam().text.empty()) dir.Write("door32.sys", GetParam().text);
  // The connection sits on descriptor 5, a handle that no case below names. Standard error goes to
  // a file of its own, so the message can be told apart from what the caller is sent.
  BoardCaller caller({.arguments = {"--door", (dir / "door32.sys").string(), "--output-dir",
                                    forms.path().string()},
                      .socketHandle = 5,
                      .stderrFile = logs / "stderr"});
  EXPECT_TRUE(ExitedWith(caller.AwaitEnd(), 64));
  const std::string message = logs.Read("stderr");
  EXPECT_EQ(message.rfind("vorlaine-appgen: ", 0), 0u) << message;
  EXPECT_NE(message.find(GetParam().words), std::string::npos) << message;
  EXPECT_TRUE(caller.shown().empty()) << "nothing sent to the caller";
  EXPECT_TRUE(forms.Names().empty());
  EXPECT_TRUE(SessionFolders(forms.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(
    DropFiles, BadDropFileTest,
    ::testing::Values(
        BadDropFile{"Missing", "", "cannot read the drop file"},
        BadDropFile{"Short", "2\r\n-1\r\n38400\r\nMystic\r\n", "has 4 lines"},
        BadDropFile{"NonNumericHandle", Door32("2", "sock", "30", "1", "1"), "line 2"},
        // Descriptor 0 is /dev/null here, open but no socket.
        BadDropFile{"HandleNotASocket", Door32("2", "0", "30", "1", "1"), "not a socket"},
        BadDropFile{"HandleNotOpen", Door32("2", "77", "30", "1", "1"), "not a socket"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace boardtest
