#include "screen/key_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace screen {
namespace {

using namespace std::string_literals;

struct TypewriterCase {
  char character;
  Modifier modifier;
  std::string codes;
};

// A typewriter key named by either character it types on the US layout is
// the same key: alone it types the plain one, with Shift the shifted one,
// and Ctrl and Alt read it by the key.
TEST(KeyCodes, ATypewriterKeyIsTheSameKeyByItsPlainOrShiftedCharacter) {
  const TypewriterCase cases[] = {
      {'a', Modifier::None, "a"},
      {'A', Modifier::None, "a"},
      {'a', Modifier::Shift, "A"},
      {'1', Modifier::Shift, "!"},
      {'!', Modifier::None, "1"},
      {'[', Modifier::Shift, "{"},
      {'"', Modifier::None, "'"},
      {'~', Modifier::None, "`"},
      {'|', Modifier::Shift, "|"},
      {'?', Modifier::Alt, "\0\x35"s},
      {'A', Modifier::Ctrl, "\x01"},
      {'{', Modifier::Ctrl, "\x1b"},
      {'@', Modifier::Ctrl, "\0\x03"s},
      {'^', Modifier::Ctrl, "\x1e"},
      {'_', Modifier::Alt, "\0\x82"s},
      {'+', Modifier::Alt, "\0\x83"s},
      {' ', Modifier::None, " "},
      {' ', Modifier::Ctrl, " "},
      {' ', Modifier::Alt, " "},
      {'=', Modifier::Ctrl, ""},
      {'\0', Modifier::Alt, ""},
      {'\x7f', Modifier::None, ""},
      {static_cast<char>(0x82), Modifier::Alt, ""},
  };
  for (const TypewriterCase& c : cases) {
    EXPECT_EQ(
        KeyCodes({.key = PcKey::Typewriter, .character = c.character, .modifier = c.modifier}),
        c.codes)
        << "character " << int(static_cast<unsigned char>(c.character)) << ", modifier "
        << static_cast<int>(c.modifier);
  }
}

TEST(ExtendedKey, IsZeroThenTheScanCode) {
  EXPECT_EQ(ExtendedKey(0x48), "\0\x48"s);
  EXPECT_EQ(ExtendedKey(0xA5), "\0\xa5"s);
}

}  // namespace
}  // namespace screen
