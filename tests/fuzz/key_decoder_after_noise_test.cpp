// Inputs the key decoder's fuzzer found: keys lost after line noise.

#include <gtest/gtest.h>

#include <string>

#include "terminal/key_decoder.h"

namespace terminal {
namespace {

using namespace std::string_literals;

constexpr screen::Nanos kSecond = 1'000'000'000;

// A paste start whose end never comes (noise on the line, a burst of
// random bytes) leaves the decoder reading everything after it as pasted
// text: a second later Up arrives as the characters '[' and 'A'.
TEST(KeyDecoderAfterNoise, PasteStartWithoutItsEnd_DoesNotSwallowLaterKeys) {
  KeyDecoder decoder;
  std::string keys;
  decoder.Feed("\x1b[200~", 0, keys);
  decoder.Feed("\x1b[A", kSecond, keys);
  decoder.Feed("x", 2 * kSecond, keys);
  EXPECT_EQ(keys, "\0\x48x"s);
}

}  // namespace
}  // namespace terminal
