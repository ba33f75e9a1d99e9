#include "input_burst.h"

#include <random>

namespace hardening {
namespace {

constexpr std::size_t kPiece = 4095;

// Sequences a terminal sends for keys, none of them Enter or Esc.
const char* const kKeySequences[] = {
    "\x1b[A",
    "\x1b[B",
    "\x1b[C",
    "\x1b[D",
    "\x1bOA",
    "\x1bOB",
    "\x1b[1;2A",
    "\x1b[1;5B",
    "\x1b[1;3C",
    "\x1b[1;8D",
    "\x1b[H",
    "\x1b[F",
    "\x1b[1~",
    "\x1b[2~",
    "\x1b[3~",
    "\x1b[4~",
    "\x1b[5~",
    "\x1b[6~",
    "\x1b[5;5~",
    "\x1b[6;2~",
    "\x1bOP",
    "\x1bOQ",
    "\x1bOR",
    "\x1bOS",
    "\x1b[15~",
    "\x1b[24~",
    "\x1b[Z",
    "\x1bx",
    "\x1b"
    "a",
    "\x1b-",
    "\x1b\x1b[A",
    "\x1b\x1bOB",
    "\x1b[[A",
    "\x1b[[E",
    "\x1b[a",
    "\x1bOd",
    "\x1b[2$",
    "\x1b[5^",
    "\x1b[<0;12;5M",
    "\x1b[<3;80;25m",
    "\x1b[I",
    "\x1b[O",
    "\x1b[?1;2c",
    "\x1b[12;40R",
    "\x1b\xc3\xa9",
    "\x1b[99~",
    "\x1b[1;99A",
    "\x1b[;;;;A",
};

// Bytes of a CSI sequence's parameters, and the finals that end one; 'u'
// is left out, as CSI 13 u and CSI 27 u are Enter and Esc.
const char kParameterBytes[] = "0123456789;:<=>? !\"#%&'()*+,-./";
const char kFinalBytes[] = "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstvwxyz{|}~";

std::string MalformedSequence(std::mt19937& random) {
  std::string s = "\x1b[";
  const std::size_t length = random() % 48;  // past 32 the decoder drops it unread
  for (std::size_t i = 0; i < length; ++i) {
    s += kParameterBytes[random() % (sizeof kParameterBytes - 1)];
  }
  // Bracketed paste would swallow the rest of the burst.
  if (s.find("200") != std::string::npos || s.find("201") != std::string::npos) s = "\x1b[";
  s += kFinalBytes[random() % (sizeof kFinalBytes - 1)];
  return s;
}

}  // namespace

std::vector<std::string> MenuBurst(std::size_t bytes, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::string> units;
  std::size_t total = 0;
  while (total < bytes) {
    const char b = static_cast<char>(random() & 0xFF);
    std::string unit;
    if (b == '\x1b') {
      // Where the random bytes hold an ESC, a whole sequence goes in.
      unit = random() % 2 == 0 ? kKeySequences[random() % std::size(kKeySequences)]
                               : MalformedSequence(random);
    } else if (b != '\r' && b != '\n') {
      unit = std::string(1, b);
    }
    total += unit.size();
    if (!unit.empty()) units.push_back(unit);
  }
  return Pieces(units);
}

std::vector<std::string> FieldBurst(std::size_t bytes, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<std::string> units;
  while (units.size() < bytes) {
    const char b = static_cast<char>(random() & 0xFF);
    if (b != '\x1b' && b != '\r' && b != '\n') units.emplace_back(1, b);
  }
  return Pieces(units);
}

std::string PrintableText(const std::string& lead, std::size_t length, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string text = lead;
  while (text.size() < length) text += static_cast<char>(' ' + random() % 95);
  return text;
}

std::vector<std::string> Pieces(const std::vector<std::string>& units) {
  std::vector<std::string> pieces(1);
  for (const std::string& unit : units) {
    if (pieces.back().size() + unit.size() > kPiece) pieces.emplace_back();
    pieces.back() += unit;
  }
  return pieces;
}

}  // namespace hardening
