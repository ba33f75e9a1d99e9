// The telnet layer: what reaches the keyboard, what is answered, what the
// caller told of its window and terminal.

#include "board/telnet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace board {
namespace {

// Takes plain numbers because a 0 written inside a string literal would end the string early; each
// int is narrowed to one byte, so 255 becomes 0xFF.
std::string C(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// Every call collects into a fresh output while the Telnet object keeps its state, so a test sees
// only what this one feed produced.
TelnetOutput Fed(Telnet& telnet, const std::string& bytes) {
  TelnetOutput out;
  telnet.Feed(bytes, out);
  return out;
}

TEST(Telnet, OpeningOffersAndAsksForTheSessionsOptions) {
  Telnet telnet(true);
  // Each triple is IAC (255), a verb and an option, with 251 for WILL and 253 for DO. The second
  // row asks the caller for SGA, window size (31), terminal type (24) and binary. The order counts
  // too.
  EXPECT_EQ(telnet.Opening(), C({255, 251, 1, 255, 251, 3,  255, 251, 0,  // WILL ECHO SGA BINARY
                                 255, 253, 3, 255, 253, 31, 255, 253, 24, 255, 253, 0}));
  EXPECT_EQ(Telnet(false).Opening(), "");
}

struct DataCase {
  std::string name;
  std::string in;
  std::string data;
};

TEST(Telnet, DataReachesTheKeyboardWithoutCommands) {
  const std::vector<DataCase> cases = {
      {"plain keys", "abc", "abc"},
      {"CR LF is one CR", "a\r\nb", "a\rb"},
      {"CR NUL is one CR", C({'a', 13, 0, 'b'}), "a\rb"},
      {"CR CR stays two", "\r\r\n", "\r\r"},
      {"LF alone stays", "\n", "\n"},
      {"IAC IAC is a 255", C({'a', 255, 255, 'b'}), C({'a', 255, 'b'})},
      {"NOP and AYT vanish", C({'a', 255, 241, 255, 246, 'b'}), "ab"},
      {"negotiation vanishes", C({'a', 255, 251, 24, 'b', 255, 254, 7}), "ab"},
      {"subnegotiation vanishes", C({'a', 255, 250, 31, 0, 80, 0, 25, 255, 240, 'b'}), "ab"},
      {"cursor key", "\x1b[A", "\x1b[A"},
  };
  for (const DataCase& c : cases) {
    Telnet telnet(true);
    telnet.Opening();
    EXPECT_EQ(Fed(telnet, c.in).data, c.data) << c.name;
    // Cut anywhere, the same data.
    for (std::size_t cut = 1; cut < c.in.size(); ++cut) {
      // A new object for each cut, so no state carries over. With "a\r\nb" cut at 2, the first
      // feed ends on the CR, and the LF that opens the second must still be swallowed.
      Telnet split(true);
      split.Opening();
      std::string data = Fed(split, c.in.substr(0, cut)).data;
      data += Fed(split, c.in.substr(cut)).data;
      EXPECT_EQ(data, c.data) << c.name << " cut at " << cut;
    }
  }
}

TEST(Telnet, WindowSizeAndTerminalTypeAreRead) {
  Telnet telnet(true);
  telnet.Opening();
  EXPECT_FALSE(telnet.SizeSettled());
  // WILL 31, then the size as two 16-bit numbers, high byte first: 0 132 is 132 columns and 0 50
  // is 50 rows.
  TelnetOutput out = Fed(telnet, C({255, 251, 31, 255, 250, 31, 0, 132, 0, 50, 255, 240}));
  ASSERT_TRUE(out.size.has_value());
  EXPECT_EQ(*out.size, (WindowSize{132, 50}));
  EXPECT_TRUE(telnet.SizeSettled());
  // A 255 in the size comes doubled.
  out = Fed(telnet, C({255, 250, 31, 0, 255, 255, 0, 24, 255, 240}));
  EXPECT_EQ(*out.size, (WindowSize{255, 24}));

  // WILL 24 only says that the caller can name its terminal; the reply's 1 asks for the name, and
  // the caller's answer then starts with 0.
  out = Fed(telnet, C({255, 251, 24}));
  EXPECT_EQ(out.reply, C({255, 250, 24, 1, 255, 240})) << "asked for its type";
  out = Fed(telnet, C({255, 250, 24, 0}) + "SyncTERM" + C({255, 240}));
  EXPECT_EQ(out.terminalType, "SyncTERM");
  EXPECT_TRUE(telnet.TerminalTypeSettled());
}

TEST(Telnet, RefusalsSettleSizeAndType) {
  Telnet telnet(true);
  telnet.Opening();
  TelnetOutput out = Fed(telnet, C({255, 252, 31, 255, 252, 24}));
  EXPECT_TRUE(telnet.SizeSettled());
  EXPECT_TRUE(telnet.TerminalTypeSettled());
  EXPECT_EQ(out.reply, "") << "a refusal of what was asked needs no answer";
}

TEST(Telnet, AnswersOnlyChangesSoAFloodIsAnsweredOncePerOption) {
  Telnet telnet(true);
  telnet.Opening();
  // What was asked for, agreed: no answer.
  EXPECT_EQ(Fed(telnet, C({255, 253, 1, 255, 253, 3, 255, 251, 3})).reply, "");
  std::string flood;
  // DO 5, WILL 6 and DO 1, a hundred times over. Echo is already on, so DO 1 stays silent, and 300
  // requests leave just two refusals.
  for (int i = 0; i < 100; ++i) flood += C({255, 253, 5, 255, 251, 6, 255, 253, 1});
  TelnetOutput out = Fed(telnet, flood);
  EXPECT_EQ(out.reply, C({255, 252, 5, 255, 254, 6}));  // WONT STATUS, DONT 6, once each
  EXPECT_EQ(out.data, "");
  // Echo turned off by the caller is confirmed once.
  EXPECT_EQ(Fed(telnet, C({255, 254, 1, 255, 254, 1})).reply, C({255, 252, 1}));
}

TEST(Telnet, OverlongOrBrokenSubnegotiationIsDropped) {
  Telnet telnet(true);
  telnet.Opening();
  // The filler holds no 255, so only the closing 255 240 ends it; the "k" behind it shows that the
  // parser has returned to plain data.
  std::string longSub = C({255, 250, 31}) + std::string(1000, 'x') + C({255, 240});
  TelnetOutput out = Fed(telnet, longSub + "k");
  EXPECT_EQ(out.data, "k");
  EXPECT_FALSE(out.size.has_value());
  out = Fed(telnet, C({255, 250, 31, 0, 80, 255, 'z', 0, 25, 255, 240}) + "j");
  EXPECT_EQ(out.data, "j");
  EXPECT_FALSE(out.size.has_value()) << "five bytes with a bad IAC in them are no size";
}

TEST(Telnet, WithoutNegotiationEverythingAskedIsRefused) {
  // Opening is not called here: a DO is answered with WONT (252) and a WILL with DONT (254).
  Telnet telnet(false);
  TelnetOutput out = Fed(telnet, C({255, 253, 1, 255, 251, 31, 'a'}));
  EXPECT_EQ(out.reply, C({255, 252, 1, 255, 254, 31}));
  EXPECT_EQ(out.data, "a");
}

TEST(Telnet, EscapeDoublesEveryIac) {
  std::string out;
  Telnet::Escape(C({'a', 255, 255, 'b', 254}), out);
  EXPECT_EQ(out, C({'a', 255, 255, 255, 255, 'b', 254}));
}

}  // namespace
}  // namespace board
