#include "codepage/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace codepage {
namespace {

struct Decoded {
  std::string_view utf8;
  std::u32string codePoints;
};

TEST(DecodeUtf8, WellFormedTextGivesItsCodePoints) {
  const Decoded cases[] = {
      {"", U""},
      {"abc", U"abc"},
      {"\x7F", U"\x7F"},
      {"\xC2\x80", U"\x80"},
      {"\xDF\xBF", U"\x7FF"},
      {"\xE0\xA0\x80", U"\x800"},
      {"\xED\x9F\xBF", U"\xD7FF"},
      {"\xEE\x80\x80", U"\xE000"},
      {"\xEF\xBF\xBF", U"\xFFFF"},
      {"\xF0\x90\x80\x80", U"\x10000"},
      {"\xF4\x8F\xBF\xBF", U"\x10FFFF"},
      {"a\xE2\x95\x94\xE2\x95\x90"
       "b",
       U"a\x2554\x2550"
       "b"},  // a╔═b
  };
  for (const Decoded& c : cases) {
    std::optional<std::u32string> decoded = DecodeUtf8(c.utf8);
    ASSERT_TRUE(decoded.has_value()) << testing::PrintToString(std::string(c.utf8));
    EXPECT_EQ(*decoded, c.codePoints) << testing::PrintToString(std::string(c.utf8));
  }
}

TEST(DecodeUtf8, MalformedTextIsRefusedWhole) {
  const std::string_view cases[] = {
      "\x80",          // a continuation byte with no lead
      "a\xBF",         // the same after text
      "\xC3",          // cut short
      "\xE2\x95",      // cut short
      "\xF0\x9F\x98",  // cut short
      "\xC3"
      "a",                 // a lead byte then no continuation
      "\xE2\x28\xA1",      // a continuation missing in the middle
      "\xC0\x80",          // overlong NUL
      "\xC1\xBF",          // overlong U+007F
      "\xE0\x9F\xBF",      // overlong U+07FF
      "\xF0\x8F\xBF\xBF",  // overlong U+FFFF
      "\xED\xA0\x80",      // surrogate U+D800
      "\xED\xBF\xBF",      // surrogate U+DFFF
      "\xF4\x90\x80\x80",  // U+110000
      "\xF5\x80\x80\x80",  // no sequence starts with F5
      "\xFF",
  };
  for (std::string_view c : cases) {
    EXPECT_EQ(DecodeUtf8(c), std::nullopt) << testing::PrintToString(std::string(c));
  }
}

TEST(DecodeUtf8, ReadsBackWhatAppendUtf8Wrote) {
  for (char32_t c : {U'\0', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\x2302', U'\xD7FF', U'\xE000',
                     U'\xFFFD', U'\x10000', U'\x10FFFF'}) {
    std::string utf8;
    AppendUtf8(utf8, c);
    EXPECT_EQ(DecodeUtf8(utf8), std::u32string(1, c)) << static_cast<unsigned>(c);
  }
}

}  // namespace
}  // namespace codepage
