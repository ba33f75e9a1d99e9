/*
 * Scans a frame from front to back against a list of permitted output and describes the first
 * thing that is not on it. ForeignControl holds the position and sorts by leading byte: OSC
 * strings go to two matchers that return a length, a CSI is cut into parameters, intermediates and
 * final byte for CsiProblem, and bytes from 80h on go to the UTF-8 decoder. CsiProblem parses the
 * numbers and passes SGR on to the colour or the monochrome rules. LeavesScrollMarginsSet is a
 * separate scan that checks no validity. Nothing is kept between calls.
 */
#include "terminal_output_check.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bytestream_fuzz {
namespace {

constexpr char kEsc = '\x1b';
// Longer parameter strings are no sequence the presenter writes.
constexpr std::size_t kLongestParameters = 40;

std::string At(std::size_t offset, std::string_view what) {
  return "byte " + std::to_string(offset) + ": " + std::string(what);
}

// The numbers of a parameter string of digits and ';' (an empty one as
// -1); nothing when it holds anything else.
std::optional<std::vector<long>> Numbers(std::string_view parameters) {
  // One number exists from the start and each ';' adds another, so the result is never empty: ""
  // gives {-1}, "5;" gives {5, -1} and "12;3" gives {12, 3}.
  std::vector<long> numbers{-1};
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(-1);
    } else if (c >= '0' && c <= '9') {
      long& n = numbers.back();
      // The first digit replaces the -1 instead of being added to ten times it. The limit below is
      // tested after each digit, so n is at most 65535 here and the product cannot overflow a
      // long.
      n = (n < 0 ? 0 : n * 10) + (c - '0');
      if (n > 65535) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

// An omitted number (-1) fails here, so "38;5;" is refused and does not count as colour 0.
bool IsColourIndex(long n) {
  return n >= 0 && n <= 255;
}

// Explicit colours (ANSI, bright ANSI, 256-colour and direct), blink on and
// off, and the reset that starts a fresh pen. The terminal's default
// colours (39, 49) are not the PC's, and nothing else is drawn with.
std::optional<std::string> SgrProblem(const std::vector<long>& n) {
  for (std::size_t i = 0; i < n.size(); ++i) {
    // An omitted SGR parameter means 0, the reset.
    long p = n[i] < 0 ? 0 : n[i];
    if (p == 0 || p == 5 || p == 25 || (p >= 30 && p <= 37) || (p >= 40 && p <= 47) ||
        (p >= 90 && p <= 97) || (p >= 100 && p <= 107)) {
      continue;
    }
    if (p == 38 || p == 48) {
      // The size test comes first so that the reads after it stay inside the vector. Skipping the
      // operands keeps them from being judged as parameters of their own: in 38;5;196;31 the loop
      // goes on at 31.
      if (i + 2 < n.size() && n[i + 1] == 5 && IsColourIndex(n[i + 2])) {
        i += 2;
        continue;
      }
      if (i + 4 < n.size() && n[i + 1] == 2 && IsColourIndex(n[i + 2]) && IsColourIndex(n[i + 3]) &&
          IsColourIndex(n[i + 4])) {
        i += 4;
        continue;
      }
      return "SGR " + std::to_string(p) + " without a full colour after it";
    }
    return "SGR parameter " + std::to_string(p) + " is not the presenter's";
  }
  return std::nullopt;
}

// Without colours: the terminal's own colours and the renditions of the
// monochrome display (bold, underline, blink, reverse), each on and off.
std::optional<std::string> MonochromeSgrProblem(const std::vector<long>& n) {
  // 38 and 48 are not listed, so an extended colour is refused at its first number and its
  // operands need no parsing.
  static constexpr long kAllowed[] = {0, 1, 4, 5, 7, 22, 24, 25, 27, 39, 49};
  for (long v : n) {
    long p = v < 0 ? 0 : v;
    if (std::find(std::begin(kAllowed), std::end(kAllowed), p) == std::end(kAllowed)) {
      return "SGR parameter " + std::to_string(p) + " on a terminal without colours";
    }
  }
  return std::nullopt;
}

// An empty result means the sequence is accepted, the reverse of Numbers, where an empty result
// means the text was malformed.
std::optional<std::string> CsiProblem(std::string_view parameters, std::string_view intermediates,
                                      char final, bool monochrome) {
  if (parameters.size() > kLongestParameters) return "CSI with overlong parameters";
  // DECSCUSR has a space before its final byte, so it must be handled before the general refusal
  // of intermediates. An omitted number is -1 and passes the upper bound.
  if (final == 'q') {
    std::optional<std::vector<long>> n = Numbers(parameters);
    if (intermediates != " " || !n || n->size() != 1 || n->front() > 6) {
      return "CSI q that is no DECSCUSR";
    }
    return std::nullopt;
  }
  if (!intermediates.empty()) return "CSI with intermediate bytes";
  if (final == 'h' || final == 'l') {
    std::optional<std::vector<long>> n;
    // The '?' is stripped because Numbers would refuse it. Without it n stays empty, so the ANSI
    // modes, such as CSI 4 h, are refused.
    if (!parameters.empty() && parameters[0] == '?') n = Numbers(parameters.substr(1));
    if (!n) return "CSI h or l that is no DECSET or DECRST";
    for (long mode : *n) {
      if (mode != 7 && mode != 25 && mode != 2026) {
        return "DECSET or DECRST of mode " + std::to_string(mode);
      }
    }
    return std::nullopt;
  }
  // The scan in ForeignControl lets 30h to 3Fh through as parameter bytes; ':' and the private
  // markers '<' to '?' are turned away here.
  std::optional<std::vector<long>> n = Numbers(parameters);
  if (!n) return "CSI with private or malformed parameters";
  switch (final) {
    case 'm':
      return monochrome ? MonochromeSgrProblem(*n) : SgrProblem(*n);
    case 'J':
    case 'K':
      // A bare CSI K arrives as the single number -1, the default, and is accepted.
      if (n->size() != 1 || n->front() > 2) return "ED or EL beyond 0-2";
      return std::nullopt;
    case 'H':
    case 'r':
      if (n->size() > 2) return "CUP or DECSTBM with more than two numbers";
      return std::nullopt;
    case 'G':
    case 'C':
    case 'D':
    case 'X':
    case 'b':
    case 'L':
    case 'M':
    case 'S':
    case 'T':
      if (n->size() != 1) return "a motion or scroll with more than one number";
      return std::nullopt;
    default:
      return "CSI " + std::string(1, final) + " is not the presenter's";
  }
}

// The length of the valid UTF-8 sequence at `at`, or 0.
std::size_t Utf8Length(std::string_view s, std::size_t at, char32_t& code) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
  std::uint8_t lead = byte(at);
  // 80h to BFh are continuation bytes, C0h and C1h could only begin overlong forms, and leads
  // above F4h lie beyond U+10FFFF.
  if (lead < 0xC2 || lead > 0xF4) return 0;
  std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (at + length > s.size()) return 0;
  // The mask keeps the lead's payload bits: 1Fh, 0Fh or 07h for lengths 2, 3 and 4. E2 82 AC
  // starts as 2, becomes 82h and ends as 20ACh.
  code = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    std::uint8_t b = byte(at + k);
    if ((b & 0xC0) != 0x80) return 0;
    code = code << 6 | (b & 0x3F);
  }
  // The lead byte alone does not rule these out: E0 80 80 decodes to 0, and F4 90 80 80 to
  // 110000h.
  bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (overlong || surrogate || code > 0x10FFFF) return 0;
  return length;
}

// The length of the OSC 4 at the start of `s` that sets one or more of the
// 16 indexed colours ("\e]4;N;#hhhhhh;M;#hhhhhh\e\\"), or 0.
std::size_t PaletteEntryLength(std::string_view s) {
  if (s.substr(0, 3) != "\x1b]4") return 0;
  std::size_t i = 3;
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
  // The body runs before the test, so a string with no entry at all is refused.
  do {
    if (i >= s.size() || s[i++] != ';') return 0;
    std::size_t digits = 0;
    long index = 0;
    // At most two digits are taken; a third is left in place and fails the ";#" test below.
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits < 2) {
      index = index * 10 + (s[i++] - '0');
      ++digits;
    }
    if (digits == 0 || index > 15 || s.substr(i, 2) != ";#") return 0;
    i += 2;
    for (int digit = 0; digit < 6; ++digit) {
      if (i >= s.size() || !hex(s[i++])) return 0;
    }
  } while (i < s.size() && s[i] == ';');
  // Here i counts the bytes matched so far, so one entry such as ";4;#0000aa" gives 3 + 10 + 2 =
  // 15.
  if (s.substr(i, 2) != "\x1b\\") return 0;
  return i + 2;
}

// The length of the OSC 12 that `s` starts with, as the presenter writes it
// (lower-case hex digits, ended by ST); 0 for anything else.
std::size_t CursorColourLength(std::string_view s) {
  constexpr std::string_view kStart = "\x1b]12;#";
  constexpr std::size_t kLength = kStart.size() + 6 + 2;
  if (s.size() < kLength || s.substr(0, kStart.size()) != kStart) return 0;
  for (char c : s.substr(kStart.size(), 6)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return 0;
  }
  return s.substr(kStart.size() + 6, 2) == "\x1b\\" ? kLength : 0;
}

}  // namespace

std::optional<std::string> ForeignControl(std::string_view frame, bool utf8, bool monochrome) {
  std::size_t i = 0;
  // At the top of the loop i stands at the start of a character or sequence, and each branch
  // either returns or moves past what it accepted.
  while (i < frame.size()) {
    auto b = static_cast<std::uint8_t>(frame[i]);
    if (b == kEsc) {
      if (i + 1 == frame.size()) return At(i, "ESC cut off at the end of the frame");
      char kind = frame[i + 1];
      if (kind == '7' || kind == '8') {
        i += 2;
        continue;
      }
      if (kind == ']') {
        // A palette entry or the cursor's colour, and nothing else.
        std::size_t length = PaletteEntryLength(frame.substr(i));
        if (length == 0) length = CursorColourLength(frame.substr(i));
        if (length == 0) return At(i, "OSC that sets no palette entry and no cursor colour");
        i += length;
        continue;
      }
      if (kind != '[') {
        switch (kind) {
          case 'P':
            return At(i, "DCS");
          case '_':
            return At(i, "APC");
          case '^':
            return At(i, "PM");
          case 'X':
            return At(i, "SOS");
          default:
            return At(i, "ESC " + std::to_string(static_cast<std::uint8_t>(kind)) +
                             " is not the presenter's");
        }
      }
      // For ESC [ 38;5;196 m at i = 0, the parameters end at 10, the final byte is frame[10] and
      // the scan resumes at 11.
      std::size_t j = i + 2;
      std::size_t parametersEnd, intermediatesEnd;
      while (j < frame.size() && frame[j] >= 0x30 && frame[j] <= 0x3F) ++j;
      parametersEnd = j;
      while (j < frame.size() && frame[j] >= 0x20 && frame[j] <= 0x2F) ++j;
      intermediatesEnd = j;
      if (j == frame.size()) return At(i, "CSI cut off at the end of the frame");
      char final = frame[j];
      if (final < 0x40 || final > 0x7E) return At(j, "a control byte inside a CSI");
      std::optional<std::string> problem = CsiProblem(
          frame.substr(i + 2, parametersEnd - i - 2),
          frame.substr(parametersEnd, intermediatesEnd - parametersEnd), final, monochrome);
      if (problem) return At(i, *problem);
      i = j + 1;
      continue;
    }
    // This covers CR, LF and Tab too, so a frame may move the cursor only by escape sequences.
    if (b < 0x20 || b == 0x7F) return At(i, "control byte " + std::to_string(b));
    if (b < 0x80) {
      ++i;
      continue;
    }
    if (!utf8) return At(i, "byte " + std::to_string(b) + " in a terminal without UTF-8");
    char32_t code = 0;
    std::size_t length = Utf8Length(frame, i, code);
    if (length == 0) return At(i, "malformed UTF-8");
    // C2 80 to C2 9F are well-formed UTF-8 but encode C1 controls; C2 9B, for one, is CSI.
    if (code < 0xA0) return At(i, "C1 control U+" + std::to_string(code));
    i += length;
  }
  return std::nullopt;
}

bool LeavesScrollMarginsSet(std::string_view frame) {
  bool set = false;
  for (std::size_t at = frame.find("\x1b["); at != std::string_view::npos;
       at = frame.find("\x1b[", at + 2)) {
    std::size_t j = at + 2;
    while (j < frame.size() && frame[j] >= 0x20 && frame[j] <= 0x3F) ++j;
    // Any byte between "[" and "r" counts as margins: CSI 5;20 r sets the flag and a bare CSI r
    // clears it. Later sequences overwrite earlier ones, so the last decides.
    if (j < frame.size() && frame[j] == 'r') set = j > at + 2;
  }
  return set;
}

}  // namespace bytestream_fuzz
