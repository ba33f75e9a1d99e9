/*
 * Feeds KeyDecoder the bytes terminals send and compares the result with the key bytes a PC
 * program would read, where an extended key is a 0 followed by its scan code. Time is an argument
 * and no clock is read: a test passes a moment to Feed with the bytes and to Expire when a wait
 * may be over, and those moments must not run backwards. Most cases sit in tables that go through
 * DecodeAll and DecodeByteByByte, so the same bytes must give the same keys however the reads cut
 * them. DecodePieces adds long pauses and acts on Deadline the way a waiting loop would, and
 * DecodeWithAnswers also collects the terminal's replies, which come out through TakeAnswers and
 * not as keys. Every decoder is local to one run, so no half-read sequence passes from one test to
 * the next.
 */
#include "bytestream/key_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "codepage/cp437_glyphs.h"
#include "codepage/utf8.h"
#include "support/pc_keyboard_cases.h"

namespace bytestream {
namespace {

using screen::Nanos;
using namespace std::string_literals;

// One millisecond in nanoseconds; all moments in these tests are multiples of it or of the
// decoder's own delays, counted from an arbitrary zero.
constexpr Nanos kMs = 1'000'000;

// An extended key as the program reads it: 0, then the scan code.
std::string Ext(int scanCode) {
  // The 0 is built by count because a string made from the plain literal "\0" would be empty.
  // Codes above 127, such as 133 for F11, still fit as one byte, though char may show them as
  // negative.
  return std::string(1, '\0') + static_cast<char>(scanCode);
}

// Everything `bytes` gives when it arrives in one read and nothing follows.
std::string DecodeAll(std::string_view bytes) {
  // Expire at exactly the Esc delay settles a lone ESC, which Feed alone keeps back. A sequence
  // that has gone further, such as ESC [ 1 ; 5, waits longer than this, so here it gives nothing.
  KeyDecoder decoder;
  std::string keys;
  decoder.Feed(bytes, 0, keys);
  decoder.Expire(KeyDecoder::kEscapeDelay, keys);
  return keys;
}

// The same bytes arriving one at a time, 1 ms apart.
std::string DecodeByteByByte(std::string_view bytes) {
  // Expire runs after every byte as well, so the test also fails if a pause of 1 ms is enough to
  // break up a sequence. The last Expire counts from t, already 1 ms past the final byte, so the
  // Esc delay has surely run out.
  KeyDecoder decoder;
  std::string keys;
  Nanos t = 0;
  for (char c : bytes) {
    decoder.Feed(std::string_view(&c, 1), t, keys);
    t += kMs;
    decoder.Expire(t, keys);
  }
  decoder.Expire(t + KeyDecoder::kEscapeDelay, keys);
  return keys;
}

// Makes key strings readable in failure messages: Ext(72) becomes \x00H. The loop variable is
// unsigned so that byte 82h prints as \x82 and not as a sign-extended number, and the four
// characters with their ending 0 fit in the buffer.
std::string Printable(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    char buf[8];
    std::snprintf(buf, sizeof buf, c >= 0x20 && c < 0x7F ? "%c" : "\\x%02X", c);
    out += buf;
  }
  return out;
}

// ---------------------------------------------------------------------------
// The sequences real terminals send, read from their terminfo entries.

// Undoes terminfo's string escapes (\E, ^X, \n, octal, ...).
std::string UnescapeTerminfo(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // A caret form keeps the low five bits of the next character: ^H is 48h & 1Fh = 8. ^? is the
    // exception and means DEL. A caret or backslash at the very end has nothing to combine with
    // and is copied as it is.
    if (c == '^' && i + 1 < s.size()) {
      char n = s[++i];
      out += n == '?' ? '\x7f' : static_cast<char>(n & 0x1F);
    } else if (c == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      switch (n) {
        case 'E':
        case 'e':
          out += '\x1b';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 's':
          out += ' ';
          break;
        default:
          if (n >= '0' && n <= '7') {
            int v = n - '0';
            // Takes at most two more octal digits after the first, so a digit that follows a full
            // escape stays text. For \177 the value goes 1, then 1 * 8 + 7 = 15, then 15 * 8 + 7 =
            // 127.
            for (int k = 0; k < 2 && i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7'; ++k) {
              v = v * 8 + (s[++i] - '0');
            }
            out += v == 0 ? '\x80' : static_cast<char>(v);  // \0 is terminfo's NUL
          } else {
            // Any other escaped character stands for itself, which covers the escaped comma, caret
            // and backslash.
            out += n;
          }
      }
    } else {
      out += c;
    }
  }
  return out;
}

// The string capabilities of one terminal, or nothing when this machine has
// no entry for it.
std::map<std::string, std::string> TerminfoKeys(const std::string& term) {
  std::map<std::string, std::string> caps;
  // -1 puts each capability on its own line, which the parser below depends on, and -x adds the
  // extended names such as kUP or kLFT. Errors are discarded, so an unknown terminal simply yields
  // no lines and an empty map.
  std::string command = "infocmp -1 -x " + term + " 2>/dev/null";
  // pclose is the deleter, so the pipe is closed on every way out; a null pipe is not passed to
  // it.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return caps;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe.get()) != nullptr) {
    std::string_view l(line);
    // Capability lines start with a tab; the comment and the line of terminal names do not and are
    // passed over.
    if (l.empty() || l[0] != '\t') continue;
    l.remove_prefix(1);
    // The first '=' ends the name and the last ',' ends the value, since the value itself may hold
    // both characters. In "kcuu1=\EOA," they are at 5 and 10, so the value is the 4 characters
    // from 6 on. Flags and numbers have no '=' and are skipped.
    std::size_t eq = l.find('=');
    std::size_t end = l.rfind(',');
    if (eq == std::string_view::npos || end == std::string_view::npos || end < eq) continue;
    caps[std::string(l.substr(0, eq))] = UnescapeTerminfo(l.substr(eq + 1, end - eq - 1));
  }
  return caps;
}

// Pairs a terminfo capability name with the key bytes its sequence must decode to; the sequence
// itself comes from the machine's own entry at run time.
struct TerminfoCase {
  const char* capability;
  std::string keys;
};

// The unmodified keys, the same for every terminal.
const std::vector<TerminfoCase>& PlainKeyCases() {
  // Built on the first call and then shared by all terminals, so callers must copy it before
  // adding to it. F11 and F12 are 133 and 134 and do not follow on from F10 at 68.
  static const std::vector<TerminfoCase> cases = {
      {"kcuu1", Ext(72)}, {"kcud1", Ext(80)}, {"kcub1", Ext(75)}, {"kcuf1", Ext(77)},
      {"kpp", Ext(73)},   {"knp", Ext(81)},   {"kich1", Ext(82)}, {"kdch1", Ext(83)},
      {"khome", Ext(71)}, {"kend", Ext(79)},  {"kf1", Ext(59)},   {"kf2", Ext(60)},
      {"kf3", Ext(61)},   {"kf4", Ext(62)},   {"kf5", Ext(63)},   {"kf6", Ext(64)},
      {"kf7", Ext(65)},   {"kf8", Ext(66)},   {"kf9", Ext(67)},   {"kf10", Ext(68)},
      {"kf11", Ext(133)}, {"kf12", Ext(134)},
  };
  return cases;
}

// Modified keys that some entries name.
const std::map<std::string, std::vector<TerminfoCase>>& ModifiedKeyCases() {
  // Keyed by the exact terminal name that the test parameter gives; a terminal without an entry
  // here is checked for the plain keys alone. The lists must stay separate because the same
  // capability names different keys: kf13 is Shift-F1 (84) for xterm-256color but Shift-F3 (86)
  // for linux and rxvt-unicode-256color.
  static const std::map<std::string, std::vector<TerminfoCase>> cases = {
      {"xterm-256color",
       {{"kLFT", Ext(75)},  // Shift-Left reads as Left on the PC
        {"kHOM", Ext(71)},
        {"kf13", Ext(84)},                                // Shift-F1
        {"kf24", Ext(136)},                               // Shift-F12
        {"kf25", Ext(94)},                                // Ctrl-F1
        {"kf34", Ext(103)},                               // Ctrl-F10
        {"kf36", Ext(138)},                               // Ctrl-F12
        {"kf49", Ext(104)},                               // Alt-F1
        {"kf58", Ext(113)},                               // Alt-F10
        {"kf60", Ext(140)},                               // Alt-F12
        {"kf61", Ext(104)},                               // Shift-Alt-F1: Alt wins
        {"kf37", Ext(94)}}},                              // Ctrl-Shift-F1: Ctrl wins
      {"linux", {{"kf13", Ext(86)}, {"kf20", Ext(93)}}},  // Shift-F3, Shift-F10
      {"st-256color",
       {{"kIC", Ext(82)},  // Shift-Ins reads as Ins
        {"kDC", Ext(83)},
        {"kHOM", Ext(71)},
        {"kEND", Ext(79)},
        {"kRIT", Ext(77)},
        {"kf13", Ext(84)},     // Shift-F1
        {"kf25", Ext(94)},     // Ctrl-F1
        {"kf49", Ext(104)}}},  // Alt-F1
      {"xterm-kitty",
       {{"kIC", Ext(82)},
        {"kDC", Ext(83)},
        {"kf20", Ext(91)},     // Shift-F8
        {"kf37", Ext(94)},     // Ctrl-Shift-F1: Ctrl wins
        {"kf60", Ext(140)}}},  // Alt-F12
      {"alacritty",
       {{"kUP", Ext(72)},
        {"kPRV", Ext(73)},
        {"kNXT", Ext(81)},
        {"kf13", Ext(84)},
        {"kf49", Ext(104)}}},
      {"foot", {{"kIC", Ext(82)}, {"kf20", Ext(91)}, {"kf37", Ext(94)}, {"kf60", Ext(140)}}},
      {"vte-256color",
       {{"kUP", Ext(72)},
        {"kPRV", Ext(73)},
        {"kNXT", Ext(81)},
        {"kf25", Ext(94)},
        {"kf49", Ext(104)}}},
      // Konsole puts the modifier in SS3: ESC O 2 P.
      {"konsole-256color",
       {{"kUP", Ext(72)}, {"kf13", Ext(84)}, {"kf25", Ext(94)}, {"kf49", Ext(104)}}},
      {"rxvt-unicode-256color",
       {{"kHOM", Ext(71)},
        {"kEND", Ext(79)},
        {"kLFT", Ext(75)},
        {"kRIT", Ext(77)},
        {"kf13", Ext(86)},
        {"kf20", Ext(93)}}},
  };
  return cases;
}

// The parameter is a terminfo entry name, so each terminal passes, fails or is skipped on its own.
class TerminfoKeysTest : public testing::TestWithParam<const char*> {};

// Takes the sequences from the installed terminfo entry and not from a fixed table, so the outcome
// also depends on the terminfo database of the machine that runs it.
TEST_P(TerminfoKeysTest, EveryKeyOfTheEntryDecodesToItsPcCode) {
  std::string term = GetParam();
  std::map<std::string, std::string> caps = TerminfoKeys(term);
  // Having no entry says nothing about the decoder, so the test is skipped. Once the entry exists,
  // a capability missing from it is a failure, as the tables would then no longer describe that
  // terminal.
  if (caps.empty()) GTEST_SKIP() << "no terminfo entry for " << term << " on this machine";
  // A copy, because the modified keys are appended below and the shared list must stay the same
  // for the next terminal.
  std::vector<TerminfoCase> cases = PlainKeyCases();
  auto modified = ModifiedKeyCases().find(term);
  if (modified != ModifiedKeyCases().end()) {
    cases.insert(cases.end(), modified->second.begin(), modified->second.end());
  }
  for (const TerminfoCase& c : cases) {
    auto it = caps.find(c.capability);
    if (it == caps.end()) {
      ADD_FAILURE() << term << " has no " << c.capability;
      // Goes on to the next key, so one missing capability does not hide the results of the
      // others.
      continue;
    }
    const std::string& sequence = it->second;
    EXPECT_EQ(Printable(DecodeAll(sequence)), Printable(c.keys))
        << term << " " << c.capability << " = " << Printable(sequence);
    EXPECT_EQ(Printable(DecodeByteByByte(sequence)), Printable(c.keys))
        << term << " " << c.capability << " sent one byte at a time";
  }
}

INSTANTIATE_TEST_SUITE_P(RealTerminals, TerminfoKeysTest,
                         testing::Values("xterm-256color", "screen-256color", "tmux-256color",
                                         "linux", "rxvt-unicode-256color", "st-256color",
                                         "xterm-kitty", "alacritty", "foot", "vte-256color",
                                         "konsole-256color"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             // Test names may hold only letters, digits and underscores, so
                             // xterm-256color runs as xterm_256color.
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// ---------------------------------------------------------------------------
// Sequences by hand: the plain CSI forms, keypad-mode and modifier variants.

struct Case {
  const char* name;
  // Normally the bytes to decode. TailOfAGivenUpSequenceIsSwallowed needs its own pauses, so it
  // stores the decoded result here and compares it directly.
  std::string bytes;
  std::string keys;
};

// Runs each case in one read and then split, with a new decoder each time. The checks do not stop
// at a failure, so one run reports every case that fails; ", split" in the message tells the two
// ways apart.
void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(Printable(DecodeAll(c.bytes)), Printable(c.keys)) << c.name;
    EXPECT_EQ(Printable(DecodeByteByByte(c.bytes)), Printable(c.keys)) << c.name << ", split";
  }
}

// Several spellings must lead to the same code: Home arrives as CSI H, SS3 H, CSI 1~ and CSI 7~,
// and all give 71. The final letter alone does not decide: CSI P without parameters is st's Del,
// while CSI 1;1P is F1 with the modifier value that means none.
TEST(KeyDecoderTest, CursorAndEditingKeysInTheirCsiAndSs3Forms) {
  ExpectCases({
      {"CSI Up", "\x1b[A", Ext(72)},         {"CSI Down", "\x1b[B", Ext(80)},
      {"CSI Right", "\x1b[C", Ext(77)},      {"CSI Left", "\x1b[D", Ext(75)},
      {"CSI Home", "\x1b[H", Ext(71)},       {"CSI End", "\x1b[F", Ext(79)},
      {"SS3 Up", "\x1bOA", Ext(72)},         {"SS3 Home", "\x1bOH", Ext(71)},
      {"SS3 End", "\x1bOF", Ext(79)},        {"vt Home", "\x1b[1~", Ext(71)},
      {"vt Ins", "\x1b[2~", Ext(82)},        {"vt Del", "\x1b[3~", Ext(83)},
      {"vt End", "\x1b[4~", Ext(79)},        {"vt PgUp", "\x1b[5~", Ext(73)},
      {"vt PgDn", "\x1b[6~", Ext(81)},       {"rxvt Home", "\x1b[7~", Ext(71)},
      {"rxvt End", "\x1b[8~", Ext(79)},      {"CSI F1", "\x1b[1;1P", Ext(59)},
      {"old xterm F1", "\x1b[11~", Ext(59)}, {"old xterm F4", "\x1b[14~", Ext(62)},
      {"linux F5", "\x1b[[E", Ext(63)},      {"Shift-Tab", "\x1b[Z", Ext(15)},
      {"keypad Enter", "\x1bOM", "\r"},      {"st Ins", "\x1b[4h", Ext(82)},
      {"st Del", "\x1b[P", Ext(83)},
  });
}

// The modifier parameter is 1 plus a sum of Shift 1, Alt 2 and Ctrl 4, so 5 is Ctrl, 3 is Alt and
// 7 is Ctrl-Alt. Value 9 is 1 plus 8 for Meta, which has no PC key, so nothing is typed. rxvt
// instead changes the last byte, with ^ for Ctrl and $ for Shift, or puts a second ESC in front
// for Alt.
TEST(KeyDecoderTest, ModifiedKeysTakeThePcCodesOfTheirModifier) {
  ExpectCases({
      {"Ctrl-Left", "\x1b[1;5D", Ext(115)},       {"Ctrl-Right", "\x1b[1;5C", Ext(116)},
      {"Ctrl-Home", "\x1b[1;5H", Ext(119)},       {"Ctrl-End", "\x1b[1;5F", Ext(117)},
      {"Ctrl-PgUp", "\x1b[5;5~", Ext(132)},       {"Ctrl-PgDn", "\x1b[6;5~", Ext(118)},
      {"Ctrl-Up", "\x1b[1;5A", Ext(141)},         {"Ctrl-Del", "\x1b[3;5~", Ext(147)},
      {"Shift-Up", "\x1b[1;2A", Ext(72)},         {"Shift-PgDn", "\x1b[6;2~", Ext(81)},
      {"Shift-F1", "\x1b[1;2P", Ext(84)},         {"Shift-F10", "\x1b[21;2~", Ext(93)},
      {"Ctrl-F1", "\x1b[1;5P", Ext(94)},          {"Ctrl-F10", "\x1b[21;5~", Ext(103)},
      {"Alt-F1", "\x1b[1;3P", Ext(104)},          {"Alt-F10", "\x1b[21;3~", Ext(113)},
      {"Alt-Up", "\x1b[1;3A", Ext(152)},          {"Alt-PgDn", "\x1b[6;3~", Ext(161)},
      {"Ctrl-Alt-Left", "\x1b[1;7D", Ext(155)},   {"old xterm Ctrl-F1", "\x1bO5P", Ext(94)},
      {"rxvt Shift-Up", "\x1b[a", Ext(72)},       {"rxvt Ctrl-Left", "\x1bOd", Ext(115)},
      {"rxvt Ctrl-Right", "\x1bOc", Ext(116)},    {"rxvt Ctrl-PgUp", "\x1b[5^", Ext(132)},
      {"rxvt Ctrl-F1", "\x1b[11^", Ext(94)},      {"rxvt Shift-Ins", "\x1b[2$", Ext(82)},
      {"rxvt Alt-Up", "\x1b\x1b[A", Ext(152)},    {"rxvt Alt-F1", "\x1b\x1b[11~", Ext(104)},
      {"Meta-Up has no PC key", "\x1b[1;9A", ""},
  });
}

// The codes follow the key's place on the keyboard and not its letter, and Shift makes no
// difference: ESC 1 and ESC ! both give 120. Some literals are split after \x1b because a hex
// escape takes in every hex digit that follows, so "\x1ba" would not be ESC and then "a".
TEST(KeyDecoderTest, AltWithALetterOrDigitGivesItsAltScanCode) {
  ExpectCases({
      {"Alt-Q", "\x1bq", Ext(16)},
      {"Alt-P", "\x1bp", Ext(25)},
      {"Alt-A",
       "\x1b"
       "a",
       Ext(30)},
      {"Alt-L", "\x1bl", Ext(38)},
      {"Alt-Z", "\x1bz", Ext(44)},
      {"Alt-M", "\x1bm", Ext(50)},
      {"Alt-Shift-X", "\x1bX", Ext(45)},
      {"Alt-1",
       "\x1b"
       "1",
       Ext(120)},
      {"Alt-9",
       "\x1b"
       "9",
       Ext(128)},
      {"Alt-0",
       "\x1b"
       "0",
       Ext(129)},
      {"Alt--", "\x1b-", Ext(130)},
      {"Alt-=", "\x1b=", Ext(131)},
      {"Alt-Shift-1 is Alt-1", "\x1b!", Ext(120)},
      {"Alt-Shift-[ is Alt-[", "\x1b{", Ext(26)},
      {"Alt-é has none", "\x1b\xc3\xa9", ""},
      {"kitty Alt-S", "\x1b[115;3u", Ext(31)},
  });
}

// The keys as xterm sends them, whole and byte by byte; keys that no
// terminal tells apart from another are left out.
TEST(KeyDecoderTest, GivesWhatEveryBackendGivesForThePcKeyboardsKeys) {
  for (const support::PcKeyboardCase& c : support::kPcKeyboardCases) {
    // Only some keys carry an xterm sequence, and the lines below dereference it, so the others
    // have to be skipped first.
    if (!c.xterm) continue;
    EXPECT_EQ(Printable(DecodeAll(*c.xterm)), Printable(c.pc)) << c.name;
    EXPECT_EQ(Printable(DecodeByteByByte(*c.xterm)), Printable(c.pc)) << c.name << ", split";
  }
}

// In the CSI u form the first number is the character and the second the modifier: 9;5 is Tab with
// Ctrl, code 148. Ctrl-[ is 91 & 1Fh = 27, plain ESC. ESC ESC DEL is not read as one key, unlike
// ESC ESC [ A: the first ESC is typed as Esc and the second turns DEL into Alt-Backspace.
TEST(KeyDecoderTest, TabBackspaceEscAndEnterWithModifiersGiveTheEnhancedKeyboardsCodes) {
  ExpectCases({
      {"Alt-Tab", "\x1b\t", Ext(165)},
      {"Alt-Backspace as DEL", "\x1b\x7f", Ext(14)},
      {"Alt-Backspace as BS", "\x1b\b", Ext(14)},
      {"Alt-Backspace after rxvt's Alt", "\x1b\x1b\x7f", "\x1b" + Ext(14)},
      {"Shift-Tab", "\x1b[Z", Ext(15)},
      {"kitty Ctrl-Tab", "\x1b[9;5u", Ext(148)},
      {"kitty Alt-Tab", "\x1b[9;3u", Ext(165)},
      {"kitty Shift-Tab", "\x1b[9;2u", Ext(15)},
      {"kitty Alt-Esc", "\x1b[27;3u", Ext(1)},
      {"kitty Ctrl-Esc", "\x1b[27;5u", "\x1b"},
      {"kitty Ctrl-Backspace", "\x1b[127;5u", "\x7f"},
      {"kitty Alt-Backspace", "\x1b[127;3u", Ext(14)},
      {"kitty Ctrl-Enter", "\x1b[13;5u", "\n"},
      {"kitty Alt-Enter", "\x1b[13;3u", Ext(28)},
      {"kitty Ctrl-[", "\x1b[91;5u", "\x1b"},
      {"kitty Ctrl-2", "\x1b[50;5u", Ext(3)},
      {"kitty Ctrl-1 has none", "\x1b[49;5u", ""},
      {"kitty Alt-;", "\x1b[59;3u", Ext(39)},
  });
}

// A CR takes in just one LF or NUL sent with it, so in CR LF NUL the NUL is still a key, Ctrl-@.
// Cases with a NUL need the s suffix, since a string made from a plain literal would end at the 0.
// DEL becomes Backspace, byte 8.
TEST(KeyDecoderTest, PlainBytesAsThePcTypesThem) {
  ExpectCases({
      {"letters", "aZ~ ", "aZ~ "},
      {"Enter", "\r", "\r"},
      {"lone LF is Ctrl-J", "\n", "\n"},
      {"CR LF is one Enter", "\r\n", "\r"},
      {"CR NUL is one Enter", "\r\0"s, "\r"},
      {"LF CR is two keys", "\n\r", "\n\r"},
      {"CR LF CR LF is two Enters", "\r\n\r\n", "\r\r"},
      {"NUL alone is Ctrl-@ after CR LF", "\r\n\0"s, "\r" + Ext(3)},
      {"DEL is Backspace", "\x7f", "\b"},
      {"BS", "\b", "\b"},
      {"Tab", "\t", "\t"},
      {"Ctrl-C is a key", "\x03", "\x03"},
      {"Ctrl-Z", "\x1a", "\x1a"},
      {"Ctrl-\\", "\x1c", "\x1c"},
      {"Ctrl-S", "\x13", "\x13"},
      {"NUL is Ctrl-@", "\0"s, Ext(3)},
      {"CSI u plain", "\x1b[97u", "a"},
      {"CSI u Ctrl-A", "\x1b[97;5u", "\x01"},
  });
}

// Each character goes from UTF-8 to its code point to its CP437 byte: C3 A9 is E9h, e acute, byte
// 82h. A character without a byte there types nothing, not even a substitute. The smiley has a
// glyph at byte 1, but as a key that byte is Ctrl-A, so it is refused.
TEST(KeyDecoderTest, TypedCharactersBecomeTheirCp437Bytes) {
  ExpectCases({
      {"e acute", "\xc3\xa9", "\x82"},               // 130
      {"middle dot", "\xc2\xb7", "\xfa"},            // 250
      {"light vertical", "\xe2\x94\x82", "\xb3"},    // 179
      {"light horizontal", "\xe2\x94\x80", "\xc4"},  // 196
      {"light shade", "\xe2\x96\x91", "\xb0"},       // 176
      {"superscript two", "\xc2\xb2", "\xfd"},       // 253
      {"superscript n", "\xe2\x81\xbf", "\xfc"},     // 252
      {"no-break space", "\xc2\xa0", "\xff"},        // 255
      {"C cedilla", "\xc3\x87", "\x80"},             // 128
      {"full block", "\xe2\x96\x88", "\xdb"},        // 219
      {"house", "\xe2\x8c\x82", "\x7f"},             // 127
      {"alpha", "\xce\xb1", "\xe0"},                 // 224
      {"Greek beta as sharp s", "\xce\xb2", "\xe1"},
      {"euro sign is not in CP437", "\xe2\x82\xac", ""},
      {"emoji", "\xf0\x9f\x98\x80", ""},
      {"smiley glyph of byte 1 is not a key", "\xe2\x98\xba", ""},
      {"text around",
       "a\xc3\xa9"
       "b",
       "a\x82"
       "b"},
  });
}

// Whatever the screen shows for a byte from 127 up, typing it gives the byte.
TEST(KeyDecoderTest, EveryGlyphTypedGivesItsByte) {
  // Goes the opposite way round, from byte to glyph to UTF-8 and back through the decoder. It
  // begins at 127 because the house glyph must give 7Fh, although the raw byte 7Fh is Backspace.
  // Byte 255, the no-break space, lies outside the loop and has its case in the test above.
  for (int byte = 127; byte < 255; ++byte) {
    std::string typed;
    codepage::AppendUtf8(typed, codepage::Cp437CodePoint(static_cast<std::uint8_t>(byte)));
    EXPECT_EQ(Printable(DecodeAll(typed)), Printable(std::string(1, static_cast<char>(byte))))
        << "byte " << byte;
  }
}

// A byte that cannot continue the character ends it and is then read afresh, so C3 followed by "a"
// types "a" and E2 followed by ESC [ A is still Up. C0 AF would be a two-byte spelling of the
// slash, and F4 90 80 80 is 110000h, one past the last code point; both must vanish whole.
TEST(KeyDecoderTest, BrokenUtf8IsDroppedWithoutEatingWhatFollows) {
  ExpectCases({
      {"stray continuation",
       "\x80"
       "a",
       "a"},
      {"lead without continuation",
       "\xc3"
       "a",
       "a"},
      {"overlong slash",
       "\xc0\xaf"
       "b",
       "b"},
      {"surrogate",
       "\xed\xa0\x80"
       "c",
       "c"},
      {"beyond U+10FFFF",
       "\xf4\x90\x80\x80"
       "d",
       "d"},
      {"truncated at the end", "x\xe2\x94", "x"},
      {"ESC interrupts a character", "\xe2\x1b[A", Ext(72)},
  });
}

// Enter and Ctrl-J typed apart stay two keys: only a line end sent at once
// is one Enter.
TEST(KeyDecoderTest, CrAndLfTypedApartAreEnterAndCtrlJ) {
  // The counterpart of the CR LF cases above, where the LF follows at once or within 1 ms and is
  // absorbed. Here 200 ms lie between the bytes, so the decoder has to remember when the CR came
  // and not just that it came.
  KeyDecoder decoder;
  std::string keys;
  decoder.Feed("\r", 0, keys);
  decoder.Feed("\n", 200 * kMs, keys);
  decoder.Feed("\r", 400 * kMs, keys);
  decoder.Feed("\0"s, 600 * kMs, keys);
  EXPECT_EQ(Printable(keys), Printable("\r\n\r" + Ext(3)));
}

// ---------------------------------------------------------------------------
// Esc and time.

TEST(KeyDecoderTest, LoneEscIsEscOnceItsDeadlinePasses) {
  KeyDecoder decoder;
  std::string keys;
  // Starting away from zero shows that the deadline counts from the moment the ESC was fed.
  const Nanos t0 = 1000 * kMs;
  decoder.Feed("\x1b", t0, keys);
  EXPECT_EQ(keys, "");
  ASSERT_TRUE(decoder.Deadline().has_value());
  // The bounds keep both sides usable: long enough for the rest of a sequence to arrive, short
  // enough that Esc does not feel slow.
  EXPECT_GE(*decoder.Deadline(), t0 + 20 * kMs);
  EXPECT_LE(*decoder.Deadline(), t0 + 50 * kMs);
  // One nanosecond early must give nothing, while the deadline itself already counts as passed. A
  // loop that sleeps until Deadline and then calls Expire with that very value depends on this.
  decoder.Expire(*decoder.Deadline() - 1, keys);
  EXPECT_EQ(keys, "");
  decoder.Expire(*decoder.Deadline(), keys);
  EXPECT_EQ(keys, "\x1b");
  // The deadline must be gone once the key is out, or a loop waiting on it would wake again and
  // again for nothing.
  EXPECT_FALSE(decoder.Deadline().has_value());
}

TEST(KeyDecoderTest, EscFollowedSoonIsTheStartOfASequence) {
  // Each Expire here falls inside the wait and must leave the pieces alone. Down only appears with
  // the final B, 20 ms after the ESC.
  KeyDecoder decoder;
  std::string keys;
  decoder.Feed("\x1b", 0, keys);
  decoder.Expire(10 * kMs, keys);
  decoder.Feed("[", 10 * kMs, keys);
  decoder.Expire(20 * kMs, keys);
  decoder.Feed("B", 20 * kMs, keys);
  EXPECT_EQ(Printable(keys), Printable(Ext(80)));
}

TEST(KeyDecoderTest, ByteArrivingAfterTheDeadlineDoesNotJoinTheEsc) {
  // The console was busy and never asked at the deadline: the late byte
  // still counts as a separate key.
  KeyDecoder decoder;
  std::string keys;
  decoder.Feed("\x1b", 0, keys);
  // Feed has to compare the time with the pending deadline before it takes the byte, or this would
  // come out as Alt-X, code 45. The test holds only while the Esc delay is at most 30 ms.
  decoder.Feed("x", 30 * kMs, keys);
  EXPECT_EQ(keys, "\x1bx");
}

TEST(KeyDecoderTest, EscEscAloneIsAltEscAndEscBeforeOtherKeysIsEsc) {
  // What follows decides what two ESCs mean: with nothing after them they are Alt-Esc, before a
  // letter the first is Esc and the second makes Alt, and before [ A they are Alt-Up. ESC followed
  // by CR stays two keys, unlike the CSI u form of Alt-Enter.
  EXPECT_EQ(Printable(DecodeAll("\x1b\x1b")), Printable(Ext(1)));
  EXPECT_EQ(Printable(DecodeAll("\x1b\x1bx")), Printable("\x1b" + Ext(45)));
  EXPECT_EQ(DecodeAll("\x1b\r"), "\x1b\r");  // Esc then Enter typed ahead
  EXPECT_EQ(Printable(DecodeAll("\x1b\x1b\x1b[A")), Printable(std::string("\x1b") += Ext(152)));
}

TEST(KeyDecoderTest, NoDeadlineWhileNothingIsKept) {
  KeyDecoder decoder;
  std::string keys;
  decoder.Feed("abc\x1b[A", 0, keys);
  // Every byte fed so far belongs to a finished key, so there is nothing to wait for and a loop
  // may sleep until new input comes.
  EXPECT_FALSE(decoder.Deadline().has_value());
  decoder.Feed("\x1b[1;", 5 * kMs, keys);
  ASSERT_TRUE(decoder.Deadline().has_value());
  // Begun beyond its ESC: it waits for a slow link.
  EXPECT_EQ(*decoder.Deadline(), 5 * kMs + KeyDecoder::kSequenceDelay);
}

// ---------------------------------------------------------------------------
// A slow link: a sequence cut by the network.

// Pieces of input, each after a pause; the keyboard loop wakes at every
// deadline in between, as the terminal console does.
struct Piece {
  // Counted from the arrival of the piece before, not from the start; 0 means the piece arrives at
  // the same moment but in a read of its own.
  Nanos pauseBefore;
  std::string bytes;
};

// Plays a loop that wakes at each deadline before the next piece arrives. A deadline equal to the
// arrival time is served first. The loops end only because Expire at the deadline either clears it
// or moves it later; a decoder that left it in place would hang the test here.
std::string DecodePieces(const std::vector<Piece>& pieces) {
  KeyDecoder decoder;
  std::string keys;
  Nanos t = 0;
  for (const Piece& piece : pieces) {
    Nanos next = t + piece.pauseBefore;
    while (std::optional<Nanos> deadline = decoder.Deadline()) {
      if (*deadline > next) break;
      decoder.Expire(*deadline, keys);
    }
    decoder.Feed(piece.bytes, next, keys);
    t = next;
  }
  while (std::optional<Nanos> deadline = decoder.Deadline()) decoder.Expire(*deadline, keys);
  return keys;
}

TEST(KeyDecoderTest, SequencesCutByASlowLinkWaitForTheirRest) {
  // Every case ends in Z, which shows both faults at once: a byte of the sequence that leaks
  // appears before it, and a decoder that swallows too much loses it. The pauses run up to 400 ms
  // and so must stay below kSequenceDelay.
  const std::vector<std::pair<const char*, std::vector<Piece>>> cases = {
      {"Ins, 40 ms apart", {{0, "\x1b[2"}, {40 * kMs, "~Z"}}},
      {"Ins, 400 ms apart", {{0, "\x1b[2"}, {400 * kMs, "~Z"}}},
      {"Ctrl-Left", {{0, "\x1b["}, {100 * kMs, "1;5"}, {100 * kMs, "DZ"}}},
      {"SS3 Up", {{0, "\x1bO"}, {300 * kMs, "AZ"}}},
      {"Linux F1", {{0, "\x1b[["}, {300 * kMs, "AZ"}}},
      {"colour report", {{0, "\x1b]11;rgb:0000"}, {300 * kMs, "/0000/0000\x1b\\Z"}}},
      {"colour report cut before its ST ends", {{0, "\x1b]11;rgb:0/0/0\x1b"}, {300 * kMs, "\\Z"}}},
      {"XTVERSION", {{0, "\x1bP>|XTerm("}, {300 * kMs, "370)\x1b\\Z"}}},
      {"DECRPM", {{0, "\x1b[?2004;"}, {300 * kMs, "2$y"}, {0, "Z"}}},
      {"X10 mouse report", {{0, "\x1b[M "}, {300 * kMs, "!!Z"}}},
      {"paste start marker", {{0, "\x1b[20"}, {300 * kMs, "0~a\x1b[201~Z"}}},
      {"paste end marker", {{0, "\x1b[200~a\x1b[2"}, {300 * kMs, "01~Z"}}},
  };
  // What must come out before the Z. A name missing here is a terminal's reply and is expected to
  // type nothing, so a key case added above needs its entry here under exactly the same name.
  const std::map<std::string, std::string> keysBefore = {
      {"Ins, 40 ms apart", Ext(82)}, {"Ins, 400 ms apart", Ext(82)}, {"Ctrl-Left", Ext(115)},
      {"SS3 Up", Ext(72)},           {"Linux F1", Ext(59)},          {"paste start marker", "a"},
      {"paste end marker", "a"},
  };
  for (const auto& [name, pieces] : cases) {
    auto before = keysBefore.find(name);
    std::string wanted = (before == keysBefore.end() ? "" : before->second) + "Z";
    EXPECT_EQ(Printable(DecodePieces(pieces)), Printable(wanted)) << name;
  }
}

TEST(KeyDecoderTest, CharacterCutByASlowLinkIsTypedWhole) {
  // An unfinished character gets the long wait, not the short one of a lone ESC. 100 ms after C3
  // the byte A9 still completes it to 82h.
  EXPECT_EQ(Printable(DecodePieces({{0, "\xc3"}, {100 * kMs, "\xa9"}})), Printable("\x82"));
  EXPECT_EQ(Printable(DecodePieces({{0, "\xe2"}, {200 * kMs, "\x94"}, {200 * kMs, "\x82"}})),
            Printable("\xb3"));
}

// Given up, a sequence is dropped, and its tail, when it comes soon after,
// is swallowed; a key typed long after is a key.
TEST(KeyDecoderTest, TailOfAGivenUpSequenceIsSwallowed) {
  // Both moments lie past the point where the sequence is given up. The first is 100 ms beyond it,
  // where the tail is still expected; the second is beyond kTailWindow too, where the next byte
  // must count as typed.
  const Nanos late = KeyDecoder::kSequenceDelay + 100 * kMs;
  const Nanos muchLater = KeyDecoder::kSequenceDelay + KeyDecoder::kTailWindow + 100 * kMs;
  // The rest of a sequence is swallowed only up to its proper end: "~" for Ins, BEL or ST for a
  // colour report, three bytes after ESC [ M. ESC O is different, as it becomes Alt-O (24) when
  // its wait ends; nothing was dropped, so the x after it is a key.
  const std::vector<Case> cases = {
      {"Ins", DecodePieces({{0, "\x1b[2"}, {late, "~Z"}}), "Z"},
      {"Ctrl-Left", DecodePieces({{0, "\x1b[1;5"}, {late, "DZ"}}), "Z"},
      {"SS3 with a modifier", DecodePieces({{0, "\x1bO5"}, {late, "PZ"}}), "Z"},
      {"character", DecodePieces({{0, "\xe2\x94"}, {late, "\x82Z"}}), "Z"},
      {"colour report", DecodePieces({{0, "\x1b]11;rgb:"}, {late, "0/0/0\x1b\\Z"}}), "Z"},
      {"colour report ended by BEL", DecodePieces({{0, "\x1b]11;rgb:"}, {late, "0/0/0\aZ"}}), "Z"},
      {"X10 mouse report", DecodePieces({{0, "\x1b[M"}, {late, " !!Z"}}), "Z"},
      {"paste end marker", DecodePieces({{0, "\x1b[200~a\x1b[20"}, {late, "1~Z"}}), "aZ"},
      {"key long after", DecodePieces({{0, "\x1b[2"}, {muchLater, "xZ"}}), "xZ"},
      {"string's key long after", DecodePieces({{0, "\x1b]11;"}, {muchLater, "xZ"}}), "xZ"},
      {"ESC O alone is Alt-O", DecodePieces({{0, "\x1bO"}, {late, "xZ"}}), Ext(24) + "xZ"},
      {"lone ESC stays quick", DecodePieces({{0, "\x1b"}, {30 * kMs, "xZ"}}), "\x1bxZ"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.bytes), Printable(c.keys)) << c.name;
}

// ---------------------------------------------------------------------------
// What must never turn into typed characters.

TEST(KeyDecoderTest, UnknownAndMalformedSequencesAreSwallowedWhole) {
  // The final byte ends a sequence even when its meaning is unknown, so CSI 99~ takes its own
  // bytes and the x after it is typed. An ESC or Enter in the middle drops what came before but
  // keeps its own effect. With 100 digits the decoder must still go on swallowing up to the "~".
  ExpectCases({
      {"unknown tilde key", "\x1b[99~", ""},
      {"reply to a device query", "\x1b[?1;2c", ""},
      {"cursor position report", "\x1b[12;40R", ""},
      {"SGR mouse", "\x1b[<0;10;5M", ""},
      {"intermediate byte", "\x1b[1 q", ""},
      {"focus in", "\x1b[I", ""},
      {"unknown SS3", "\x1bOz", ""},
      {"too many parameters", "\x1b[1;2;3A", ""},
      {"paste end without start", "\x1b[201~", ""},
      {"unknown then key", "\x1b[99~x", "x"},
      {"cut short by ESC", "\x1b[1;5\x1b[A", Ext(72)},
      {"cut short by Enter", "\x1b[1;\r", "\r"},
      {"Alt-[ has no PC key", "\x1b[", ""},
      {"truncated at the end", "\x1b[1;5", ""},
      {"truncated linux F-key", "\x1b[[", ""},
      {"overlong parameters", "\x1b[" + std::string(100, '1') + "~x", "x"},
  });
}

// Replies to queries some other program made, or typed by someone: every
// byte of them is swallowed, the key after them still counts.
TEST(KeyDecoderTest, RepliesAreSwallowedWholeAndTheKeyAfterThemCounts) {
  // Strings opened by ESC ], P, _, ^ or X run to ST, and the colour reports also to BEL. The mouse
  // report ESC [ M takes exactly three raw bytes, which must not be read as UTF-8: C3 A9 at its
  // end would otherwise type e acute. The strings of 1000 bytes check that length alone does not
  // end the swallowing.
  const std::vector<std::pair<const char*, std::string>> replies = {
      {"colour report ended by ST", "\x1b]11;rgb:0000/0000/0000\x1b\\"},
      {"colour report ended by BEL", "\x1b]10;rgb:ffff/ffff/ffff\a"},
      {"XTVERSION", "\x1bP>|XTerm(370)\x1b\\"},
      {"DECRQSS", "\x1bP1$r0;1m\x1b\\"},
      {"APC", "\x1b_Gi=1;OK\x1b\\"},
      {"PM", "\x1b^private message\x1b\\"},
      {"SOS", "\x1bXstart of string\x1b\\"},
      {"overlong DCS", "\x1bP" + std::string(1000, 'q') + "\x1b\\"},
      {"overlong OSC ended by BEL", "\x1b]2;" + std::string(1000, '~') + "\a"},
      {"DECRPM, private mode", "\x1b[?2004;2$y"},
      {"DECRPM, ANSI mode", "\x1b[4;1$y"},
      {"secondary device attributes", "\x1b[>41;370;0c"},
      {"X10 mouse report", "\x1b[M !!"},
      {"X10 mouse report with high bytes", "\x1b[M\xff\xc3\xa9"},
      {"SGR mouse report", "\x1b[<0;10;5M"},
      {"urxvt mouse report", "\x1b[32;10;5M"},
      {"parameter after intermediate", "\x1b[?1$2y"},
  };
  for (const auto& [name, reply] : replies) {
    // Sending the reply twice shows that the decoder is back in its starting state after the first
    // one; the Z shows that it is after the last.
    for (const std::string& bytes : {reply + "Z", reply + reply + "Z"}) {
      EXPECT_EQ(Printable(DecodeAll(bytes)), "Z") << name;
      EXPECT_EQ(Printable(DecodeByteByByte(bytes)), "Z") << name << ", byte by byte";
    }
  }
}

// ESC P and ESC X are both an Alt key and the start of a string, and only what follows tells
// which. Alone, or before a lone ESC, they are the key. Once text has followed, that text is
// swallowed, and an ESC that does not begin ST starts a new sequence, here Up.
TEST(KeyDecoderTest, StringIntroducersThatAreAltKeysStayAltKeysAlone) {
  ExpectCases({
      {"Alt-Shift-P", "\x1bP", Ext(25)},
      {"Alt-Shift-X", "\x1bX", Ext(45)},
      {"Alt-Shift-P then Esc", "\x1bP\x1b", Ext(25) + "\x1b"},
      {"rxvt Shift-Ins is no intermediate", "\x1b[2$", Ext(82)},
      {"string cut short by a key", "\x1bXab\x1b[A", Ext(72)},
  });
}

TEST(KeyDecoderTest, SequenceSplitAtEveryPointDecodesAsWhole) {
  const std::vector<Case> cases = {
      {"Ctrl-PgUp", "\x1b[5;5~", Ext(132)},    {"Alt-F12", "\x1b[24;3~", Ext(140)},
      {"rxvt Alt-Up", "\x1b\x1b[A", Ext(152)}, {"box drawing", "\xe2\x95\x94", "\xc9"},
      {"paste", "\x1b[200~hi\x1b[201~", "hi"},
  };
  for (const Case& c : cases) {
    // Runs from 1 to one less than the length, so neither piece is empty and each boundary inside
    // the sequence is tried once.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder decoder;
      std::string keys;
      // No Expire comes between the two pieces, so any key that appears here was given out by Feed
      // alone. Pasted text may do that, since its characters need not wait for the end marker.
      decoder.Feed(std::string_view(c.bytes).substr(0, cut), 0, keys);
      // Only what the sequence itself gives may come out early.
      EXPECT_EQ(Printable(keys), Printable(c.keys.substr(0, keys.size())))
          << c.name << " leaked at cut " << cut;
      decoder.Feed(std::string_view(c.bytes).substr(cut), 3 * kMs, keys);
      decoder.Expire(3 * kMs + KeyDecoder::kEscapeDelay, keys);
      EXPECT_EQ(Printable(keys), Printable(c.keys)) << c.name << " cut at " << cut;
    }
  }
}

// ---------------------------------------------------------------------------
// The terminal's answers to the console's queries: apart from the keys.

std::string Describe(const TerminalAnswer& a) {
  // Each kind is written with just the fields that matter to it, so a table can hold plain text
  // such as "cursor 12,40" or "colour 1 rgb:aaaa/0000/0000" and a mismatch is readable. A kind
  // outside the three gives "?".
  switch (a.kind) {
    case TerminalAnswer::Kind::CursorPosition:
      return "cursor " + std::to_string(a.row) + "," + std::to_string(a.column);
    case TerminalAnswer::Kind::DeviceAttributes:
      return "attributes " + a.text;
    case TerminalAnswer::Kind::PaletteColour:
      return "colour " + std::to_string(a.index) + " " + a.text;
  }
  return "?";
}

// Keys and answers are kept in two lists, each in order; how the two were interleaved is not
// recorded.
struct Decoded {
  std::string keys;
  std::vector<std::string> answers;
};

// What `bytes` give in one read, or one byte a millisecond, with a cursor
// position query out or not.
Decoded DecodeWithAnswers(std::string_view bytes, bool byteByByte, bool cursorQueryOut) {
  KeyDecoder decoder;
  // Has to be set before the bytes are fed, as the decoder needs it when the report arrives.
  decoder.ExpectCursorReport(cursorQueryOut);
  Decoded out;
  Nanos t = 0;
  if (byteByByte) {
    for (char c : bytes) {
      decoder.Feed(std::string_view(&c, 1), t, out.keys);
      t += kMs;
    }
  } else {
    decoder.Feed(bytes, t, out.keys);
  }
  decoder.Expire(t + KeyDecoder::kEscapeDelay, out.keys);
  // Collected after the last Expire, so that an answer which only time completes would be counted
  // too.
  for (const TerminalAnswer& a : decoder.TakeAnswers()) out.answers.push_back(Describe(a));
  return out;
}

struct AnswerCase {
  const char* name;
  std::string bytes;
  // Whether a cursor position query is waiting for its reply. The same bytes ESC [ 1;2R are a
  // cursor report if it is and Shift-F3 if it is not.
  bool cursorQueryOut;
  std::string keys;
  std::vector<std::string> answers;
};

TEST(KeyDecoderTest, AnswersComeOutApartAndNeverAsKeys) {
  // An answer's text leaves out the framing: ESC [ ?62;22c gives "?62;22". One string may carry
  // several colours and gives an answer for each pair of index and value, but a "?" as the value
  // is only the query echoed. A lone ESC ends a colour string and may also begin the next key, so
  // that case gives both an answer and Up.
  const std::vector<AnswerCase> cases = {
      {"device attributes", "\x1b[?62;22c", false, "", {"attributes ?62;22"}},
      {"device attributes between keys", "a\x1b[?1;2cb", false, "ab", {"attributes ?1;2"}},
      {"cursor report", "\x1b[12;40R", true, "", {"cursor 12,40"}},
      {"cursor report that looks like Shift-F3", "\x1b[1;2R", true, "", {"cursor 1,2"}},
      {"Shift-F3 while no query is out", "\x1b[1;2R", false, Ext(86), {}},
      {"cursor report while none is asked for", "\x1b[12;40R", false, "", {}},
      {"palette colour ended by ST",
       "\x1b]4;1;rgb:aaaa/0000/0000\x1b\\",
       false,
       "",
       {"colour 1 rgb:aaaa/0000/0000"}},
      {"palette colour ended by BEL",
       "\x1b]4;15;rgb:ffff/ffff/ffff\a",
       false,
       "",
       {"colour 15 rgb:ffff/ffff/ffff"}},
      {"two palette colours in one string",
       "\x1b]4;0;rgb:0/0/0;7;rgb:a/a/a\a",
       false,
       "",
       {"colour 0 rgb:0/0/0", "colour 7 rgb:a/a/a"}},
      {"the query echoed is no answer", "\x1b]4;3;?\a", false, "", {}},
      {"another colour report", "\x1b]11;rgb:0000/0000/0000\x1b\\z", false, "z", {}},
      {"overlong string", "\x1b]4;1;" + std::string(300, 'a') + "\x1b\\x", false, "x", {}},
      {"string ended by a lone ESC, then a key",
       "\x1b]4;1;rgb:0/0/0\x1b[A",
       false,
       Ext(72),
       {"colour 1 rgb:0/0/0"}},
      {"answers and keys in order",
       "\x1b[?6c\x1b[3;4R\x1b[B",
       true,
       Ext(80),
       {"attributes ?6", "cursor 3,4"}},
  };
  for (const AnswerCase& c : cases) {
    for (bool byteByByte : {false, true}) {
      Decoded d = DecodeWithAnswers(c.bytes, byteByByte, c.cursorQueryOut);
      const char* how = byteByByte ? ", byte by byte" : ", in one read";
      EXPECT_EQ(Printable(d.keys), Printable(c.keys)) << c.name << how;
      EXPECT_EQ(d.answers, c.answers) << c.name << how;
    }
  }
}

TEST(KeyDecoderTest, TakeAnswersHandsEachAnswerOutOnce) {
  KeyDecoder decoder;
  std::string keys;
  decoder.Feed("\x1b[?1c", 0, keys);
  // Taking the answers empties the list, so a caller that polls does not handle the same answer
  // twice.
  EXPECT_EQ(decoder.TakeAnswers().size(), 1u);
  EXPECT_TRUE(decoder.TakeAnswers().empty());
  decoder.ExpectCursorReport(true);
  decoder.Feed("\x1b[5;6R", kMs, keys);
  // The setting counts at the moment a report is fed, not when answers are taken. The first report
  // is therefore kept although the query is off again by then, and the second is dropped; neither
  // one is typed.
  decoder.ExpectCursorReport(false);
  decoder.Feed("\x1b[5;6R", 2 * kMs, keys);
  std::vector<TerminalAnswer> answers = decoder.TakeAnswers();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(Describe(answers[0]), "cursor 5,6");
  EXPECT_EQ(keys, "");
}

// ---------------------------------------------------------------------------
// Bracketed paste.

TEST(KeyDecoderTest, PastedTextArrivesAsTypedKeys) {
  // Inside the markers CR LF and a lone LF both become Enter, while a typed LF stays Ctrl-J.
  // Control bytes other than tab and line ends are dropped one by one: of ESC [ A only the ESC
  // goes and "[A" stays as text. The end marker is the one sequence still recognised.
  ExpectCases({
      {"text and line ends", "\x1b[200~ab\r\ncd\nx\x1b[201~", "ab\rcd\rx"},
      {"characters beyond ASCII", "\x1b[200~\xc3\xa9\x1b[201~", "\x82"},
      {"escapes inside are not keys", "\x1b[200~a\x1b[Ab\x1b[201~", "a[Ab"},
      {"controls inside are not keys",
       "\x1b[200~a\x03\x1b"
       "b\x1b[201~",
       "ab"},
      {"tab kept", "\x1b[200~a\tb\x1b[201~", "a\tb"},
      {"keys again after the paste", "\x1b[200~q\x1b[201~\x1b[A", std::string("q") += Ext(72)},
  });
}

// ---------------------------------------------------------------------------
// Any input at all: the key stream stays well formed.

TEST(KeyDecoderTest, RandomInputGivesOnlyWellFormedKeysWhicheverWayItIsRead) {
  // Scan codes the decoder may produce after a 0.
  std::vector<bool> known(256, false);
  // The allowed codes gathered from all key groups, for example 1 for Alt-Esc, 3 for Ctrl-@ and 16
  // to 27 for the top letter row. A key newly added to the decoder needs its code here, or random
  // input will sooner or later report it.
  for (int code : {1, 3, 14, 15, 28, 148, 165}) known[code] = true;
  for (int code = 16; code <= 27; ++code) known[code] = true;
  for (int code = 30; code <= 41; ++code) known[code] = true;
  for (int code = 43; code <= 53; ++code) known[code] = true;
  for (int code = 59; code <= 68; ++code) known[code] = true;
  for (int code : {71, 72, 73, 75, 77, 79, 80, 81, 82, 83}) known[code] = true;
  for (int code = 84; code <= 141; ++code) known[code] = true;
  for (int code : {145, 146, 147, 151, 152, 153, 155, 157, 159, 160, 161, 162, 163}) {
    known[code] = true;
  }

  // The fixed seed repeats the same inputs on every run, so a failure can be reproduced.
  std::mt19937 rng(20261222);
  // Made mostly of bytes that begin, continue or end sequences and characters, since evenly random
  // bytes would seldom form one. About one byte in eight is still drawn from all 256 values, which
  // brings in NUL and stray high bytes.
  const std::string alphabet =
      "\x1b[O;0123456789~ABCDHFPQRSZabcdu$^@<?M \r\n\t\x7f\x03\xc3\xa9\xe2\x94";
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    int length = std::uniform_int_distribution<int>(1, 24)(rng);
    for (int i = 0; i < length; ++i) {
      if (rng() % 8 == 0) {
        bytes += static_cast<char>(rng() & 0xFF);
      } else {
        bytes += alphabet[rng() % alphabet.size()];
      }
    }
    std::string whole = DecodeAll(bytes);
    // A 0 in the output may only introduce an extended key, because a NUL that is read comes out
    // as 0 and 3. The bounds check is an ASSERT as the next line reads the byte after the 0.
    for (std::size_t i = 0; i < whole.size(); ++i) {
      if (whole[i] != '\0') continue;
      ASSERT_LT(i + 1, whole.size()) << "bare 0 at the end for " << Printable(bytes);
      EXPECT_TRUE(known[static_cast<unsigned char>(whole[i + 1])])
          << "scan code " << int(static_cast<unsigned char>(whole[i + 1])) << " from "
          << Printable(bytes);
      // Steps over the scan code, so that the next pass starts at the beginning of a key.
      ++i;
    }
    // Read in random pieces, each well within the Esc delay of the last.
    KeyDecoder decoder;
    std::string pieces;
    Nanos t = 0;
    for (std::size_t at = 0; at < bytes.size();) {
      // Between 1 and 5 bytes, cut to what is left; at least one byte is taken each time, so the
      // loop ends.
      std::size_t n = std::min<std::size_t>(bytes.size() - at, 1 + rng() % 5);
      decoder.Feed(std::string_view(bytes).substr(at, n), t, pieces);
      at += n;
      t += kMs;
    }
    decoder.Expire(t + KeyDecoder::kEscapeDelay, pieces);
    // The reads may fall in the middle of a sequence or a character, yet the keys must match those
    // from a single read byte for byte.
    EXPECT_EQ(Printable(pieces), Printable(whole)) << "read in pieces: " << Printable(bytes);
  }
}

}  // namespace
}  // namespace bytestream

namespace bytestream {
namespace {

// A paste goes on across the short pauses of a busy link, but one whose end
// marker never comes is given up once its bytes stop.
TEST(KeyDecoderTest, PasteSpansShortPausesAndEndsWhenItsBytesStop) {
  // One decoder serves both pastes, so the second also shows that the first left nothing behind.
  KeyDecoder decoder;
  std::string keys;
  decoder.Feed("\x1b[200~ab", 0, keys);
  // The ESC [ A arrives in a read of its own, 10 ms later, and is still paste text: the ESC is
  // dropped and "[Acd" is typed. The same bytes after the end marker are Up.
  decoder.Feed("\x1b[Acd", 10 * kMs, keys);
  decoder.Feed("\x1b[201~", 20 * kMs, keys);
  decoder.Feed("\x1b[A", 30 * kMs, keys);
  EXPECT_EQ(Printable(keys), Printable(std::string("ab[Acd") += Ext(72)));

  keys.clear();
  decoder.Feed("\x1b[200~x", 100 * kMs, keys);
  // Comes exactly kPasteSilence after the last pasted byte, and that already ends the paste.
  // Expire is not called, so Feed must notice the silence itself before it reads the new bytes;
  // otherwise "[B" would be typed.
  decoder.Feed("\x1b[B", 100 * kMs + KeyDecoder::kPasteSilence, keys);
  EXPECT_EQ(Printable(keys), Printable(std::string("x") += Ext(80)));
}

}  // namespace
}  // namespace bytestream

namespace bytestream {
namespace {

// Line noise too long to be a key is swallowed whole, in one read or cut
// into single bytes alike; the key after it still counts.
TEST(KeyDecoderTest, OverlongSequencesAreSwallowedHoweverTheyAreRead) {
  // Each noise string ends like a real key, so a decoder that dropped only the overlong part and
  // began afresh could type one: "5~" ends PgUp, "$~" has rxvt's Shift mark and B after ESC O is
  // Down.
  const std::string cases[] = {
      "\x1b[" + std::string(34, '0') + "5~",
      "\x1b[7" + std::string(33, '!') + "$~",
      "\x1bO" + std::string(33, '1') + "B",
  };
  for (const std::string& noise : cases) {
    KeyDecoder whole;
    std::string keys;
    whole.Feed(noise, 0, keys);
    whole.Feed("x", 100 * kMs, keys);
    EXPECT_EQ(Printable(keys), "x") << "in one read: " << Printable(noise);

    // A second decoder, so that nothing kept from the single read can help or spoil the split one.
    KeyDecoder cut;
    keys.clear();
    for (std::size_t i = 0; i < noise.size(); ++i) {
      // One byte per millisecond: the longest string has 38 bytes and ends at 37 ms, which leaves
      // a clear gap before the x at 100 ms.
      cut.Feed(noise.substr(i, 1), static_cast<Nanos>(i) * kMs, keys);
    }
    cut.Feed("x", 100 * kMs, keys);
    EXPECT_EQ(Printable(keys), "x") << "byte by byte: " << Printable(noise);
  }
}

}  // namespace
}  // namespace bytestream
