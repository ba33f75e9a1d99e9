/*
 * Checks that a PString drops whatever exceeds 255 bytes and that bytes above 7Fh read back
 * unsigned.
 */
#include "screen/pstring.h"

#include <gtest/gtest.h>

#include <string>

namespace screen {
namespace {

TEST(PString, KeepsAtMost255Characters) {
  std::string long300(300, 'x');
  PString s(long300);
  EXPECT_EQ(s.size(), 255u);
  s.Append('y');
  EXPECT_EQ(s.size(), 255u);
  EXPECT_EQ(s[254], 'x');
}

TEST(PString, HoldsCodePage437BytesAndTruncates) {
  PString s("ans> \xFA\xFA");
  EXPECT_EQ(s.size(), 7u);
  EXPECT_EQ(s.Byte(5), 250);
  s.Truncate(3);
  EXPECT_EQ(s, PString("ans"));
  // A length beyond the current one leaves the string as it is.
  s.Truncate(10);
  EXPECT_EQ(s.view(), "ans");
  EXPECT_TRUE(PString().empty());
}

}  // namespace
}  // namespace screen
