// A board's client types in code page 437: its bytes from 80h on are the
// characters themselves, one byte each.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "bytestream/key_decoder.h"

namespace {

using bytestream::KeyDecoder;

std::string Decode(std::string_view bytes, bool cp437) {
  KeyDecoder decoder;
  decoder.TakeCp437Bytes(cp437);
  std::string keys;
  decoder.Feed(bytes, 0, keys);
  decoder.Expire(1'000'000'000, keys);
  return keys;
}

TEST(KeyDecoderCp437, HighBytesAreTheCodePagesCharactersAsTyped) {
  // "Jörg é" with "ö" 94h and "é" 82h; "░" B0h and "ÿ" 98h, the last but
  // one, too.
  EXPECT_EQ(Decode("J\x94rg \x82\xb0\x98", true), "J\x94rg \x82\xb0\x98");
  // Each byte alone is a character: nothing waits for a continuation.
  EXPECT_EQ(Decode("\xc3", true), "\xc3");
}

TEST(KeyDecoderCp437, EscapeSequencesAndAltStayAsTheyAre) {
  // Cursor Down, then Alt with "ö", for which the PC has no code (as with
  // the same key from a UTF-8 terminal), then "a".
  EXPECT_EQ(Decode("\x1b[B\x1b\x94"
                   "a",
                   true),
            std::string("\0P", 2) + "a");
  EXPECT_EQ(Decode("\x1b[B\x1b\xc3\xb6"
                   "a",
                   false),
            std::string("\0P", 2) + "a");
}

TEST(KeyDecoderCp437, AUtf8TerminalStillGetsUtf8) {
  EXPECT_EQ(Decode("J\xc3\xb6rg", false), "J\x94rg");
  // Code page 437 bytes are no UTF-8: they type nothing there.
  EXPECT_EQ(Decode("J\x94rg", false), "Jrg");
}

}  // namespace
