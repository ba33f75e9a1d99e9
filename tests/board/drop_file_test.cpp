// The drop files a board writes for its doors.

#include "board/drop_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace board {
namespace {

// The last line gets its end too, so three entries give three line ends, and the parser is
// expected to count 3 lines, not 4.
std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

// Index n holds line n + 1 of the file. The numbers differ from one another, so a field read from
// the wrong line shows up as a wrong value.
const std::vector<std::string> kDoor32 = {
    "2", "7", "115200", "Mystic BBS v1.12", "12", "Ann Smith", "zork", "20", "45", "1", "3"};

TEST(DropFile, Door32FieldsAreRead) {
  // A CR left on the end of a line would spoil the numbers and the alias, a split at CR LF alone
  // would find one line in the second round.
  for (const std::string& end : {std::string("\r\n"), std::string("\n")}) {
    auto parsed = ParseDropFile(Lines(kDoor32, end));
    ASSERT_TRUE(std::holds_alternative<DropFile>(parsed));
    const DropFile& drop = std::get<DropFile>(parsed);
    EXPECT_EQ(drop.comm, CommType::Telnet);
    EXPECT_EQ(drop.handle, 7);
    EXPECT_EQ(drop.alias, "zork");
    EXPECT_EQ(drop.minutesLeft, 45);
    EXPECT_TRUE(drop.ansi);
    EXPECT_EQ(drop.node, 3);
  }
}

TEST(DropFile, Door32HandleMinusOneAndAsciiEmulation) {
  std::vector<std::string> lines = kDoor32;
  lines[0] = "0";
  lines[1] = "-1";
  lines[9] = "0";
  auto parsed = ParseDropFile(Lines(lines));
  ASSERT_TRUE(std::holds_alternative<DropFile>(parsed));
  EXPECT_EQ(std::get<DropFile>(parsed).comm, CommType::Local);
  EXPECT_EQ(std::get<DropFile>(parsed).handle, -1);
  EXPECT_FALSE(std::get<DropFile>(parsed).ansi);
}

TEST(DropFile, DoorSysFieldsAreRead) {
  std::vector<std::string> lines(52, "");
  lines[0] = "COM0:";
  lines[3] = "5";
  lines[18] = "33";
  lines[19] = "GR";
  lines[35] = "vel";
  auto parsed = ParseDropFile(Lines(lines));
  // The streamed text is evaluated only when the assertion fails, so the std::get for the error
  // cannot throw on a good parse.
  ASSERT_TRUE(std::holds_alternative<DropFile>(parsed)) << std::get<DropFileError>(parsed).what;
  const DropFile& drop = std::get<DropFile>(parsed);
  EXPECT_EQ(drop.comm, CommType::Local);
  EXPECT_EQ(drop.handle, -1);
  EXPECT_EQ(drop.node, 5);
  EXPECT_EQ(drop.minutesLeft, 33);
  EXPECT_TRUE(drop.ansi);
  EXPECT_EQ(drop.alias, "vel");
  lines[0] = "COM1:";
  lines[19] = "NG";
  // The reference drop points into parsed and must not be used after this assignment, so the
  // checks below fetch the value again.
  parsed = ParseDropFile(Lines(lines));
  ASSERT_TRUE(std::holds_alternative<DropFile>(parsed));
  EXPECT_EQ(std::get<DropFile>(parsed).comm, CommType::Serial);
  EXPECT_FALSE(std::get<DropFile>(parsed).ansi);
}

struct BadCase {
  std::string name;
  std::string text;
  std::string words;
};

TEST(DropFile, BadFilesSayWhatIsWrong) {
  auto with = [](std::size_t line, const std::string& value) {
    std::vector<std::string> lines = kDoor32;
    lines[line - 1] = value;
    return Lines(lines);
  };
  // Twenty lines would be enough for a DOOR32.SYS, which has eleven. Only the COM0: in the first
  // line can lead to the complaint that DOOR.SYS has 52.
  std::vector<std::string> doorSys(20, "");
  doorSys[0] = "COM0:";
  const std::vector<BadCase> cases = {
      {"empty", "", "has 0 lines"},
      {"short", Lines({"2", "-1", "38400"}), "has 3 lines"},
      {"handle not a number", with(2, "abc"), "line 2"},
      {"handle with trailing junk", with(2, "5x"), "line 2"},
      {"handle below -1", with(2, "-2"), "line 2"},
      {"comm type 3", with(1, "3"), "line 1"},
      {"minutes not a number", with(9, "lots"), "line 9"},
      {"node not a number", with(11, "../x"), "line 11"},
      {"short DOOR.SYS", Lines(doorSys), "DOOR.SYS has 52"},
  };
  for (const BadCase& c : cases) {
    auto parsed = ParseDropFile(c.text);
    ASSERT_TRUE(std::holds_alternative<DropFileError>(parsed)) << c.name;
    EXPECT_NE(std::get<DropFileError>(parsed).what.find(c.words), std::string::npos)
        << c.name << ": " << std::get<DropFileError>(parsed).what;
  }
}

}  // namespace
}  // namespace board
