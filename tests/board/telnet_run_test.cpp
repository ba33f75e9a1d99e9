// The program as a telnet port behind a listener: a caller that negotiates
// as a BBS client does, on the program's standard input and output.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "board_caller.h"
#include "support/app_session.h"
#include "support/expected_form_file.h"
#include "support/scratch_dir.h"

namespace boardtest {
namespace {

namespace fs = std::filesystem;
using support::ScratchDir;

// These are CP437 bytes, so waiting for them works only with a terminal type that the program
// answers in CP437, such as the default ANSI below.
const std::string kMenuEntry = "ans> \xFA\xFA";
// IAC, the byte that opens every telnet command. As a std::string it can start a chain of + with
// plain literals.
const std::string kIac = "\xFF";

CallerOptions TelnetCaller(const ScratchDir& forms, std::string terminalType = "ANSI") {
  return {.arguments = {"--telnet", "--output-dir", forms.path().string()},
          .telnetClient = true,
          .terminalType = std::move(terminalType)};
}

// Compares whole commands, bytes and length, and ignores their order, so the program may send its
// offers in any sequence.
bool HasCommand(const BoardCaller& caller, std::string_view command) {
  for (const std::string& c : caller.commands()) {
    if (c == command) return true;
  }
  return false;
}

TEST(TelnetRun, OffersEchoAndGoAheadSuppressionAndAsksForSizeTypeAndBinary) {
  ScratchDir forms;
  BoardCaller caller(TelnetCaller(forms));
  ASSERT_TRUE(caller.AwaitText(4, 17, kMenuEntry));
  using namespace std::string_literals;
  // The s suffix keeps the zero bytes. WILL BINARY is FF FB 00, and as a plain literal it would
  // end at the zero and be compared as two bytes.
  const std::vector<std::string> expected = {"\xFF\xFB\x01"s,
                                             "\xFF\xFB\x03"s,
                                             "\xFF\xFB\x00"s,  // WILL ECHO, SGA, BINARY
                                             "\xFF\xFD\x03"s,
                                             "\xFF\xFD\x1F"s,
                                             "\xFF\xFD\x18"s,
                                             "\xFF\xFD\x00"s,  // DO SGA, NAWS, TTYPE, BINARY
                                             "\xFF\xFA\x18\x01\xFF\xF0"s};  // TTYPE SEND
  for (const std::string& command : expected) {
    EXPECT_TRUE(HasCommand(caller, command)) << "missing " << ::testing::PrintToString(command);
  }
}

// The main screen the caller sees, cell for cell the one a terminal shows.
TEST(TelnetRun, MainScreenIsTheTerminalRunsCellForCell) {
  // The two programs run side by side, so each gets an output folder of its own.
  ScratchDir forms, termDir;
  BoardCaller caller(TelnetCaller(forms));
  support::AppSession app({termDir.path(), {}, false});
  ASSERT_TRUE(caller.AwaitText(31, 17, "vorlaine application generator"));
  ASSERT_TRUE(app.AwaitText(31, 17, "vorlaine application generator"));
  // The title picture has risen whole in both.
  caller.Follow(1500ms);
  app.Follow(1500ms);
  // The terminal run's text is turned into CP437 first, because the telnet caller's cells hold
  // CP437 bytes. Comparing row by row lets a failure name the row.
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(caller.Text(1, row, 80), Cp437(app.Text(1, row, 80))) << "row " << row;
  }
}

struct TelnetForm {
  std::string name;
  std::string terminalType;
  std::string enter;  // what the client sends for Enter
};

class TelnetFormTest : public ::testing::TestWithParam<TelnetForm> {};

TEST_P(TelnetFormTest, TypedFormIsTheTerminalRunsFileByteForByte) {
  ScratchDir forms;
  BoardCaller caller(TelnetCaller(forms, GetParam().terminalType));
  ASSERT_TRUE(caller.AwaitText(4, 17, kMenuEntry)) << caller.Text(1, 17, 80);
  caller.Send(GetParam().enter);
  ASSERT_TRUE(caller.AwaitText(5, 3, "handle:")) << caller.Text(1, 3, 80);
  // Each form of Enter must count as one key. If the LF of CR LF or the NUL of CR NUL counted as
  // another, the cursor would not be in the name field for "ann smith" and the file would differ.
  caller.Send("zork" + GetParam().enter + "ann smith");
  caller.Follow(300ms);
  ASSERT_TRUE(LeavesTheFirstFormAndSaves(caller));
  std::optional<int> status = caller.AwaitEnd();
  ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  std::vector<fs::path> sessions = SessionFolders(forms.path());
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].filename().string().rfind("telnet-", 0), 0u) << sessions[0];
  EXPECT_EQ(ReadWhole(sessions[0] / "ans_app.qel"),
            support::ExpectedArtistFile({"zork", "ann smith"}));
}

TEST(TelnetRun, ACp437ClientTypesItsOwnCharactersIntoTheForm) {
  ScratchDir forms;
  BoardCaller caller(TelnetCaller(forms, "SYNCTERM"));
  ASSERT_TRUE(caller.AwaitText(4, 17, kMenuEntry)) << caller.Text(1, 17, 80);
  caller.Send("\r");
  ASSERT_TRUE(caller.AwaitText(5, 3, "handle:")) << caller.Text(1, 3, 80);
  // "Jörg é" as SyncTERM sends it: "ö" 94h, "é" 82h.
  caller.Send("J\x94rg \x82\rann smith");
  caller.Follow(300ms);
  ASSERT_TRUE(LeavesTheFirstFormAndSaves(caller));
  ASSERT_TRUE(caller.AwaitEnd().has_value());
  std::vector<fs::path> sessions = SessionFolders(forms.path());
  ASSERT_EQ(sessions.size(), 1u);
  // The file must hold the single bytes 94h and 82h as typed, not the UTF-8 pairs C3 B6 and C3 A9.
  EXPECT_EQ(ReadWhole(sessions[0] / "ans_app.qel"),
            support::ExpectedArtistFile({"J\x94rg \x82", "ann smith"}));
}

// The length 2 is needed for CR NUL: without it the string would be built up to the zero byte and
// hold the CR alone, the same as the PlainCr case.
INSTANTIATE_TEST_SUITE_P(Clients, TelnetFormTest,
                         ::testing::Values(TelnetForm{"SyncTermWithCrLf", "SYNCTERM", "\r\n"},
                                           TelnetForm{"AnsiBbsWithCrNul", "ANSI-BBS",
                                                      std::string("\r\0", 2)},
                                           TelnetForm{"PlainCr", "ANSI", "\r"}),
                         [](const auto& info) { return info.param.name; });

struct Charset {
  std::string terminalType;
  bool utf8;
};

class TelnetCharsetTest : public ::testing::TestWithParam<Charset> {};

TEST_P(TelnetCharsetTest, TerminalTypePicksCp437OrUtf8) {
  ScratchDir forms;
  BoardCaller caller(TelnetCaller(forms, GetParam().terminalType));
  caller.Follow(100ms);
  const Clock::time_point end = Clock::now() + 10s;
  // Searches the raw output for plain ASCII words, which read the same in both character sets.
  // After 10 s the loop just ends and the checks below decide.
  while (caller.shown().find("application generator") == std::string::npos && Clock::now() < end) {
    caller.Follow(50ms);
  }
  // The middle dot of the menu's empty marks: 250 in CP437, U+00B7 in UTF-8.
  const bool cp437Dot = caller.shown().find("> \xFA\xFA") != std::string::npos;
  // Both forms are looked for, so a mix of the two fails. If the menu never came, both are false,
  // and one of the two expectations fails because it wants a true.
  const bool utf8Dot = caller.shown().find("> \xC2\xB7\xC2\xB7") != std::string::npos;
  EXPECT_EQ(cp437Dot, !GetParam().utf8);
  EXPECT_EQ(utf8Dot, GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Types, TelnetCharsetTest,
                         ::testing::Values(Charset{"ANSI", false}, Charset{"PCANSI", false},
                                           Charset{"NETRUNNER", false}, Charset{"", false},
                                           Charset{"xterm-256color", true}, Charset{"PuTTY", true},
                                           Charset{"tmux", true}, Charset{"VT100", true}),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores and must not
                           // be empty: "xterm-256color" becomes xterm256color and the empty type
                           // becomes None. The cast is there because isalnum is undefined for
                           // negative char values.
                           std::string name;
                           for (char c : info.param.terminalType) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name.empty() ? std::string("None") : name;
                         });

TEST(TelnetRun, FloodOfCommandsAndBadNegotiationIsNeverShownNorTyped) {
  ScratchDir forms;
  BoardCaller caller(TelnetCaller(forms));
  ASSERT_TRUE(caller.AwaitText(4, 17, kMenuEntry));
  caller.Send("\r");
  ASSERT_TRUE(caller.AwaitText(5, 3, "handle:"));
  // Counted once the form is up, so the program's opening offers are not charged to the flood. The
  // limit of 201 below is one answer for each of the 200 option numbers asked for plus one for
  // STATUS.
  const std::size_t commandsBefore = caller.commands().size();
  std::string flood;
  for (int i = 0; i < 300; ++i) {
    // The option runs from 40 to 239 and, for i from 200 on, through 40 to 139 again, which tests
    // that a repeated request gets no second answer. It stays below 240, where the telnet command
    // bytes begin.
    flood += kIac + "\xFD" + static_cast<char>(i % 200 + 40);  // DO an unknown option
    flood += kIac + "\xFB\x05";                                // WILL STATUS
    flood += kIac + "\xF1" + kIac + "\xF6";                    // NOP, AYT
  }
  // A subnegotiation far too long, one cut off by a bad end, a stray SE.
  flood += kIac + "\xFA\x1F" + std::string(500, 'x') + kIac + "\xF0";
  flood += kIac + "\xFA\x18\x00" + "ab" + kIac + "z" + kIac + "\xF0" + kIac + "\xF0";
  // The flood lies in the middle of the word, so "zork" appears whole only if every command byte
  // is taken out and typing goes on after the last one.
  caller.Send("zo" + flood + "rk");
  caller.Follow(1s);
  EXPECT_NE(caller.Text(1, 3, 80).find("zork"), std::string::npos) << caller.Text(1, 3, 80);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(caller.Text(1, row, 80).find("xxx"), std::string::npos) << "row " << row;
  }
  // Each unknown option refused once, however often asked.
  EXPECT_LE(caller.commands().size() - commandsBefore, 201u);
}

TEST(TelnetRun, WindowUnder80x24GetsTheSizeNotice) {
  ScratchDir forms;
  CallerOptions options = TelnetCaller(forms);
  // 60 by 20 is too small in both directions. The size has to be set before the caller is built,
  // since it is part of the options.
  options.columns = 60;
  options.rows = 20;
  BoardCaller caller(options);
  caller.Follow(2s);
  EXPECT_NE(caller.shown().find("needs a terminal of at least 80x24"), std::string::npos);
  EXPECT_EQ(caller.shown().find("application generator"), std::string::npos)
      << "no main screen in a window too small";
}

TEST(TelnetRun, SilentCallerIsHungUpOnAfterTheIdleTime) {
  ScratchDir forms;
  CallerOptions options = TelnetCaller(forms);
  options.arguments.push_back("--telnet-idle=1");
  BoardCaller caller(options);
  ASSERT_TRUE(caller.AwaitText(4, 17, kMenuEntry));
  caller.Send("\r");
  ASSERT_TRUE(caller.AwaitText(5, 3, "handle:"));
  // Nothing is sent after this, and no Enter, so the idle time runs out with the handle still
  // being edited, and that text must be in the file.
  caller.Send("vel");
  // The wait has to outlast the idle time set above as well as the ending itself, hence 90 s in
  // place of the default.
  std::optional<int> status = caller.AwaitEnd(90s);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGHUP) << *status;
  std::vector<fs::path> sessions = SessionFolders(forms.path());
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(ReadWhole(sessions[0] / "ans_app.qel"), support::ExpectedArtistFile({"vel"}));
}

}  // namespace
}  // namespace boardtest
