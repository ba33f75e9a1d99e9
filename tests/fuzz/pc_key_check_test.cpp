// The checker that the key decoder's fuzzer judges its keys by: characters
// pass, extended keys pass only with a scan code of the PC's keys.

#include "pc_key_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/test_case.h"

namespace bytestream_fuzz {
namespace {

using namespace std::string_literals;
using ::testing::HasSubstr;

TEST(PcKeyCheck, CharactersAndExtendedKeysOfThePc_Pass) {
  for (const std::string& keys :
       {""s, "a"s, "\x1b\r\b\t\x03"s, "\xff\x82\xb3"s,
        "\0\x48\0\x50\0\x4b\0\x4d\0\x49\0\x51\0\x52\0\x53\0\x47\0\x4f"s,  // grey keys
        "\0\x3b\0\x44\0\x85\0\x86"s,                                      // F1 F10 F11 F12
        "\0\x54\0\x5e\0\x68\0\x71\0\x87\0\x8c"s,              // Shift-F1 Ctrl-F1 Alt-F1 Alt-F10 ...
        "\0\x73\0\x74\0\x8d\0\x91\0\x93\0\x97\0\xa3"s,        // Ctrl- and Alt- grey keys
        "\0\x10\0\x19\0\x1e\0\x26\0\x2c\0\x32\0\x78\0\x83"s,  // Alt letters and digits
        "\0\x1a\0\x1b\0\x27\0\x28\0\x29\0\x2b\0\x33\0\x34\0\x35"s,  // Alt signs
        "\0\x01\0\x0e\0\x1c\0\x94\0\xa5"s,  // Alt-Esc Alt-Backspace Alt-Enter Ctrl-Tab Alt-Tab
        "\0\x03\0\x0f"s, "x\0\x48y"s}) {
    std::optional<std::string> wrong = InvalidPcKey(keys);
    EXPECT_FALSE(wrong) << *wrong;
  }
}

TEST(PcKeyCheck, ScanCodesNoKeyHasOrAMissingOne_AreCaughtWithTheirPlace) {
  // The keys; the place of the wrong one.
  const support::TestCase<std::string, int> cases[] = {
      {"\0"s, 0},           {"ab\0"s, 2},   {"\0\0"s, 0},   {"\0\x02"s, 0},
      {"\0\x48\0\x4a"s, 2}, {"\0\x4c"s, 0}, {"\0\x72"s, 0}, {"\0\xa4"s, 0},
      {"\0\xff"s, 0},       {"\0\x1d"s, 0}, {"\0\x2a"s, 0}, {"\0\x95"s, 0}};
  support::ForEachCase(cases, [](const std::string& keys, int key) {
    std::optional<std::string> wrong = InvalidPcKey(keys);
    ASSERT_TRUE(wrong);
    EXPECT_THAT(*wrong, HasSubstr("key " + std::to_string(key) + ":"));
  });
}

}  // namespace
}  // namespace bytestream_fuzz
