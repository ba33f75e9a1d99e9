// The PC's character set on the terminal: every byte a glyph, never a
// control character.

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <utility>

#include "codepage/cp437_glyphs.h"
#include "support/test_case.h"

namespace bytestream {
namespace {

// A byte's code point and the ASCII character that stands in for it.
using Glyph = std::pair<std::uint32_t, char>;

TEST(Cp437Glyphs, HandPickedBytes_FromTheCodePageChart) {
  const support::TestCase<std::uint8_t, Glyph> cases[] = {
      {0, {U' ', ' '}},        {1, {U'\u263A', 'o'}},   {3, {U'\u2665', '*'}},
      {7, {U'\u2022', '*'}},   {16, {U'\u25BA', '>'}},  {19, {U'\u203C', '!'}},
      {24, {U'\u2191', '^'}},  {26, {U'\u2192', '>'}},  {27, {U'\u2190', '<'}},
      {31, {U'\u25BC', 'v'}},  {'A', {U'A', 'A'}},      {'$', {U'$', '$'}},
      {127, {U'\u2302', '^'}}, {128, {U'\u00C7', 'C'}}, {155, {U'\u00A2', 'c'}},
      {176, {U'\u2591', '.'}}, {177, {U'\u2592', ':'}}, {179, {U'\u2502', '|'}},
      {180, {U'\u2524', '+'}}, {186, {U'\u2551', '|'}}, {196, {U'\u2500', '-'}},
      {205, {U'\u2550', '='}}, {201, {U'\u2554', '+'}}, {218, {U'\u250C', '+'}},
      {219, {U'\u2588', '#'}}, {220, {U'\u2584', '_'}}, {223, {U'\u2580', '"'}},
      {225, {U'\u00DF', 'B'}}, {250, {U'\u00B7', '.'}}, {252, {U'\u207F', 'n'}},
      {253, {U'\u00B2', '2'}}, {254, {U'\u25A0', '#'}}, {255, {U' ', ' '}},
  };
  support::ExpectAllMatch(cases, [](std::uint8_t byte) {
    return Glyph{codepage::Cp437CodePoint(byte), codepage::Cp437AsciiStandIn(byte)};
  });
}

TEST(Cp437Glyphs, Utf8_EncodesOneTwoAndThreeByteGlyphs) {
  EXPECT_EQ(codepage::Cp437Utf8('A'), "A");
  // U+00B7 needs two bytes: its top bits 00010 go into C2 and its low six bits 110111 into B7.
  EXPECT_EQ(codepage::Cp437Utf8(250), "\xC2\xB7");
  EXPECT_EQ(codepage::Cp437Utf8(196), "\xE2\x94\x80");
  EXPECT_EQ(codepage::Cp437Utf8(1), "\xE2\x98\xBA");
  // Byte 0 must come out as a space. A NUL would not advance the terminal's cursor, and the cells
  // after it would land one column off.
  EXPECT_EQ(codepage::Cp437Utf8(0), " ");
  EXPECT_EQ(codepage::Cp437Utf8(255), " ");
}

// The C library's own CP437 converter agrees on every printable byte (it
// maps 1-31 and 127 to control characters, which the PC does not show).
TEST(Cp437Glyphs, PrintableBytes_AgreeWithTheCLibraryConverter) {
  // iconv_open takes the target encoding first and the source second.
  iconv_t cd = iconv_open("UTF-8", "CP437");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  // The loop stops short of 255, which the converter turns into a no-break space while the glyph
  // table gives a plain one.
  for (int b = 32; b < 255; ++b) {
    if (b == 127) continue;
    char in = static_cast<char>(b);
    char out[8] = {};
    char* inPtr = &in;
    char* outPtr = out;
    // iconv advances the pointers and lowers the counts, so they are set up afresh for each byte.
    // Afterwards outPtr marks the end of the encoded glyph.
    std::size_t inLeft = 1, outLeft = sizeof(out);
    ASSERT_NE(iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
    EXPECT_EQ(codepage::Cp437Utf8(static_cast<std::uint8_t>(b)), std::string(out, outPtr))
        << "byte " << b;
  }
  iconv_close(cd);
}

TEST(Cp437Glyphs, NoByteShowsAsAControlCharacter) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<std::uint8_t>(b);
    char32_t c = codepage::Cp437CodePoint(byte);
    EXPECT_GE(c, 0x20u) << "byte " << b;
    EXPECT_NE(c, 0x7Fu) << "byte " << b;
    // 80h to 9Fh are the C1 controls; U+009B, for example, can act as CSI.
    EXPECT_FALSE(c >= 0x80 && c < 0xA0) << "byte " << b;
    char a = codepage::Cp437AsciiStandIn(byte);
    // The range test works whether char is signed or not: a value of 80h or more is either
    // negative or above 7Eh, and fails both ways.
    EXPECT_TRUE(a >= 0x20 && a < 0x7F) << "byte " << b;
  }
}

TEST(Cp437Glyphs, OnlyZeroSpaceAnd255AreBlank) {
  for (int b = 0; b < 256; ++b) {
    bool blank = b == 0 || b == 32 || b == 255;
    // The blank test and the code point table must agree for every byte, or a cell could count as
    // blank and still have a glyph to draw.
    EXPECT_EQ(codepage::Cp437IsBlank(static_cast<std::uint8_t>(b)), blank) << "byte " << b;
    EXPECT_EQ(codepage::Cp437CodePoint(static_cast<std::uint8_t>(b)) == U' ', blank)
        << "byte " << b;
  }
}

}  // namespace
}  // namespace bytestream
