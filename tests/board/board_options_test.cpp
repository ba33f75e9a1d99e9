// The options that make the program a board's door or a telnet port.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/display_options.h"

namespace app {
namespace {

// One command line and what parsing must make of it. `rest` is what must remain in the argument
// list once the display options are taken out.
struct Case {
  std::vector<std::string_view> args;
  std::string doorFile;
  bool telnet;
  // Rows that do not set the idle time expect 10, the default.
  int idleMinutes;
  std::vector<std::string_view> rest;
  // Any part of the refusal message will do, so its full wording can change without breaking the
  // row.
  std::string refusedWords;  // empty: accepted
};

TEST(BoardOptions, DoorAndTelnetAreTakenAndBadValuesRefused) {
  const Case cases[] = {
      {{"--door", "/bbs/node1/door32.sys"}, "/bbs/node1/door32.sys", false, 10, {}, ""},
      {{"--door=DOOR.SYS", "--output-dir", "x"}, "DOOR.SYS", false, 10, {"--output-dir", "x"}, ""},
      {{"--telnet"}, "", true, 10, {}, ""},
      {{"--telnet", "--telnet-idle", "3"}, "", true, 3, {}, ""},
      {{"--telnet-idle=1440", "--telnet"}, "", true, 1440, {}, ""},
      {{"--door"}, "", false, 10, {}, "needs a drop file"},
      {{"--door="}, "", false, 10, {}, "needs a drop file"},
      {{"--telnet", "--telnet-idle", "0"}, "", true, 0, {}, "1 to 1440"},
      {{"--telnet", "--telnet-idle=1441"}, "", true, 1441, {}, "1 to 1440"},
      {{"--telnet", "--telnet-idle=5m"}, "", true, 5, {}, "1 to 1440"},
      {{"--telnet", "--door", "d"}, "d", true, 10, {}, "exclude each other"},
      {{"--telnet", "--window"}, "", true, 10, {}, "exclude each other"},
      // After "--" nothing is an option.
      {{"--", "--telnet"}, "", false, 10, {"--", "--telnet"}, ""},
      {{"--telnets"}, "", false, 10, {"--telnets"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // The parser removes what it recognises from the list it is given, so it gets a copy and the
    // table stays as written.
    std::vector<std::string_view> args = c.args;
    DisplayOptions options = TakeDisplayOptions(args);
    // Compared before the refusal check, so refused rows must also have had their options removed.
    EXPECT_EQ(args, c.rest);
    if (!c.refusedWords.empty()) {
      EXPECT_NE(options.refused.find(c.refusedWords), std::string::npos) << options.refused;
      // Refused rows stop here: the values they list for door, telnet and minutes, such as 1441,
      // are not compared.
      continue;
    }
    EXPECT_EQ(options.refused, "");
    EXPECT_EQ(options.doorFile, c.doorFile);
    EXPECT_EQ(options.telnet, c.telnet);
    EXPECT_EQ(options.telnetIdleMinutes, c.idleMinutes);
  }
}

}  // namespace
}  // namespace app
