// The keys after Alt-], Alt-_ and Alt-^: those send ESC and the bracket or
// underscore or caret, which also begin a string the terminal sends (OSC,
// APC, PM). Only while the console waits for a string answer (the palette
// probe) does the half-second wait for the rest of a string hold; otherwise
// the bytes are Alt with the key once nothing follows at once, as a lone
// ESC is Esc, and the keys typed next are keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bytestream/key_decoder.h"

namespace bytestream {
namespace {

using screen::Nanos;

constexpr Nanos kMs = 1'000'000;

struct Read {
  std::string bytes;
  Nanos at;
};

struct Decoded {
  std::string keys;
  std::vector<TerminalAnswer> answers;
};

// `reads` as they arrive, the decoder settling what waited too long at each
// one and after the last.
Decoded DecodeReads(const std::vector<Read>& reads, bool replyExpected) {
  KeyDecoder decoder;
  decoder.ExpectStringReply(replyExpected);
  Decoded out;
  Nanos last = 0;
  for (const Read& r : reads) {
    decoder.Expire(r.at, out.keys);
    decoder.Feed(r.bytes, r.at, out.keys);
    last = r.at;
  }
  decoder.Expire(last + 2 * KeyDecoder::kSequenceDelay, out.keys);
  out.answers = decoder.TakeAnswers();
  return out;
}

TEST(KeyStringReplyTest, AltWithAStringIntroducerThenTypingGivesEveryKeyWhenNoAnswerIsAwaited) {
  for (const char* introducer : {"]", "_", "^"}) {
    SCOPED_TRACE(introducer);
    const std::string alt = std::string("\x1b") + introducer;
    // The key on its own, as the decoder reads it.
    const std::string altKey = DecodeReads({{alt, 0}}, false).keys;
    ASSERT_FALSE(altKey.empty());
    EXPECT_EQ(altKey[0], '\0') << "Alt with a key is an extended key";
    // Typed at a person's pace: the next key comes a tenth of a second on.
    for (Nanos gap : {40 * kMs, 100 * kMs, 400 * kMs}) {
      const Decoded typed = DecodeReads({{alt, 0}, {"abc", gap}, {"d", gap + 60 * kMs}}, false);
      EXPECT_EQ(typed.keys, altKey + "abcd") << gap / kMs << " ms";
      EXPECT_TRUE(typed.answers.empty());
    }
  }
}

TEST(KeyStringReplyTest, AStringAnswerKeepsTheHalfSecondWaitWhileItIsAwaited) {
  const std::string answer = "\x1b]4;0;rgb:0000/0000/0000\x1b\\";
  struct Case {
    const char* what;
    std::vector<Read> reads;
  };
  const Case cases[] = {
      {"in one read", {{answer, 0}}},
      {"held after its introducer", {{answer.substr(0, 2), 0}, {answer.substr(2), 300 * kMs}}},
      {"held inside its payload", {{answer.substr(0, 9), 0}, {answer.substr(9), 400 * kMs}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Decoded d = DecodeReads(c.reads, true);
    EXPECT_EQ(d.keys, "");
    ASSERT_EQ(d.answers.size(), 1u);
    EXPECT_EQ(d.answers[0].kind, TerminalAnswer::Kind::PaletteColour);
    EXPECT_EQ(d.answers[0].text, "rgb:0000/0000/0000");
  }
  // Not awaited, a whole answer in one read is still no key.
  const Decoded unasked = DecodeReads({{answer, 0}}, false);
  EXPECT_EQ(unasked.keys, "");
}

}  // namespace
}  // namespace bytestream
