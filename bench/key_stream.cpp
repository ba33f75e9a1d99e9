#include "key_stream.h"

#include <random>
#include <string_view>

namespace bench {
namespace {

struct Token {
  std::string_view sent;
  std::string_view decoded;
  int weight;  // how often it comes, out of the sum of all weights
};

using namespace std::string_view_literals;

// Scan codes: Up 72, Down 80, Left 75, Right 77, PgUp 73, PgDn 81, Ins 82,
// Del 83, Home 71, End 79, F1 59, F5 63, F12 134, Ctrl-Left 115,
// Ctrl-Right 116, Alt-A 30, Alt-X 45. CP437: é 130, · 250, ░ 176, ² 253.
constexpr Token kTokens[] = {
    {"\r"sv, "\r"sv, 4},
    {"\x7f"sv, "\b"sv, 4},
    {"\t"sv, "\t"sv, 1},
    {"\x1b[A"sv, "\0\x48"sv, 3},
    {"\x1b[B"sv, "\0\x50"sv, 3},
    {"\x1b[D"sv, "\0\x4b"sv, 2},
    {"\x1b[C"sv, "\0\x4d"sv, 2},
    {"\x1b[5~"sv, "\0\x49"sv, 1},
    {"\x1b[6~"sv, "\0\x51"sv, 1},
    {"\x1b[2~"sv, "\0\x52"sv, 1},
    {"\x1b[3~"sv, "\0\x53"sv, 1},
    {"\x1b[H"sv, "\0\x47"sv, 1},
    {"\x1bOF"sv, "\0\x4f"sv, 1},
    {"\x1bOP"sv, "\0\x3b"sv, 1},
    {"\x1b[15~"sv, "\0\x3f"sv, 1},
    {"\x1b[24~"sv, "\0\x86"sv, 1},
    {"\x1b[1;5D"sv, "\0\x73"sv, 1},
    {"\x1b[1;5C"sv, "\0\x74"sv, 1},
    {"\x1b"
     "a"sv,
     "\0\x1e"sv, 1},
    {"\x1bx"sv, "\0\x2d"sv, 1},
    {"\xc3\xa9"sv, "\x82"sv, 2},
    {"\xc2\xb7"sv, "\xfa"sv, 1},
    {"\xe2\x96\x91"sv, "\xb0"sv, 1},
    {"\xc2\xb2"sv, "\xfd"sv, 1},
};
// Out of 100 keys, the rest are printable ASCII characters.
constexpr int kTypedWeight = 60;
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

char PrintableAscii(std::mt19937& random) {
  return static_cast<char>(' ' + random() % 95);
}

}  // namespace

KeyStream MixedKeyStream(std::size_t size) {
  int total = kTypedWeight;
  for (const Token& t : kTokens) total += t.weight;
  std::mt19937 random(20240607);  // mt19937's sequence is fixed by the standard
  KeyStream s;
  while (s.bytes.size() < size) {
    int pick = static_cast<int>(random() % static_cast<unsigned>(total * 100 + 1));
    if (pick == total * 100) {
      // A pasted line arrives as typed keys, its line end as Enter.
      s.bytes += kPasteStart;
      for (int i = 0; i < 40; ++i) {
        char c = PrintableAscii(random);
        s.bytes += c;
        s.expected += c;
      }
      s.bytes += "\r\n";
      s.expected += '\r';
      s.bytes += kPasteEnd;
      s.keys += 41;
      continue;
    }
    pick /= 100;
    ++s.keys;
    if (pick < kTypedWeight) {
      char c = PrintableAscii(random);
      s.bytes += c;
      s.expected += c;
      continue;
    }
    pick -= kTypedWeight;
    for (const Token& t : kTokens) {
      if (pick < t.weight) {
        s.bytes += t.sent;
        s.expected += t.decoded;
        break;
      }
      pick -= t.weight;
    }
  }
  return s;
}

}  // namespace bench
