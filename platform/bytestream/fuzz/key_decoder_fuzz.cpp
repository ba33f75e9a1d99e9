// Arbitrary keyboard bytes, cut into reads at arbitrary points and arriving
// with arbitrary gaps, through the key decoder. Whatever came before, the
// decoder hands out only PC keys, never waits past its deadline, and still
// knows a real key once the garbage has ended.
//
// Input: byte 0 the number of reads in the schedule (bits 0-5) and whether
// every gap stays shorter than the wait for a sequence's next byte (bit 6),
// byte 1 the key sent after the garbage, then two bytes per read (its
// length, 0 for all that is left, and its timing), then the bytes. The
// schedule repeats until the bytes are used up; without one they arrive in
// a single read.
//
// With bit 7 of byte 0 set, the rest is instead a script of known keys and
// well-formed terminal replies between them (see ReplyScript): however the
// bytes are cut, exactly the keys come out, and no byte of a reply.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bytestream/key_decoder.h"
#include "fuzz_failure.h"
#include "fuzz_input.h"
#include "pc_key_check.h"

namespace bytestream_fuzz {
namespace {

using bytestream::KeyDecoder;
using screen::Nanos;

constexpr Nanos kMs = 1'000'000;
constexpr Nanos kDelay = KeyDecoder::kEscapeDelay;
// However the decoder is tuned, nothing it keeps waits longer than this:
// a sequence begun waits for a slow link, then its tail is swallowed for a
// while. (That a lone Esc waits no longer than 50 ms, the unit tests say.)
constexpr Nanos kLongestWait = 1'000 * kMs;
constexpr Nanos kSequenceGivenUp = KeyDecoder::kSequenceDelay + 1;

std::string Printable(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// The decoder with every call checked: the keys each call hands out, the
// deadline it asks for, and that a passed deadline settles everything.
class CheckedDecoder {
 public:
  std::string Feed(std::string_view bytes, Nanos now) {
    Check(now >= now_, "the fuzzer's clock went backwards");
    now_ = now;
    std::string keys;
    decoder_.Feed(bytes, now, keys);
    CheckKeys(keys, "Feed");
    handedOut_ += keys;
    std::optional<Nanos> deadline = decoder_.Deadline();
    if (deadline && (*deadline <= now || *deadline > now + kLongestWait)) {
      Fail("Feed asks for a deadline outside the next second",
           "deadline " + std::to_string(*deadline - now) + " ns after the read");
    }
    return keys;
  }

  std::string Expire(Nanos now) {
    Check(now >= now_, "the fuzzer's clock went backwards");
    now_ = now;
    std::optional<Nanos> before = decoder_.Deadline();
    std::string keys;
    decoder_.Expire(now, keys);
    CheckKeys(keys, "Expire");
    handedOut_ += keys;
    if (before && now >= *before) {
      // Nothing may stay kept with its deadline passed: the keyboard loop
      // would wake at once, again and again.
      std::optional<Nanos> after = decoder_.Deadline();
      Check(!after || *after > now, "Expire at the deadline keeps bytes back");
    } else {
      Check(keys.empty(), "Expire before the deadline hands out keys", Printable(keys));
      Check(decoder_.Deadline() == before, "Expire before the deadline moves it");
    }
    return keys;
  }

  std::optional<Nanos> Deadline() const { return decoder_.Deadline(); }
  void ExpectCursorReport(bool expected) { decoder_.ExpectCursorReport(expected); }
  void ExpectStringReply(bool expected) { decoder_.ExpectStringReply(expected); }
  Nanos now() const { return now_; }
  // Every key handed out so far.
  const std::string& handedOut() const { return handedOut_; }

  // Lets the time run out for whatever is kept.
  void Settle() {
    while (std::optional<Nanos> deadline = decoder_.Deadline()) Expire(*deadline);
  }

 private:
  static void CheckKeys(const std::string& keys, std::string_view call) {
    if (std::optional<std::string> wrong = InvalidPcKey(keys)) {
      Fail(std::string(call) + " hands out a key that is no PC key",
           *wrong + " in \"" + Printable(keys) + "\"");
    }
  }

  KeyDecoder decoder_;
  Nanos now_ = 0;
  std::string handedOut_;
};

// The keys of a stream, each a character or 0 and its scan code.
std::vector<std::string_view> SplitKeys(std::string_view keys) {
  std::vector<std::string_view> split;
  for (std::size_t i = 0; i < keys.size();) {
    std::size_t n = keys[i] == '\0' && i + 1 < keys.size() ? 2 : 1;
    split.push_back(keys.substr(i, n));
    i += n;
  }
  return split;
}

// Whether every key of `part` is in `whole`, in the same order. A sequence
// cut by a read may at worst be lost, never turn into keys of its own.
bool KeysWithin(std::string_view part, std::string_view whole) {
  std::vector<std::string_view> p = SplitKeys(part), w = SplitKeys(whole);
  std::size_t at = 0;
  for (std::string_view key : p) {
    while (at < w.size() && w[at] != key) ++at;
    if (at == w.size()) return false;
    ++at;
  }
  return true;
}

// Whether `bytes` hold a run of parameter bytes longer than any key
// sequence of a terminal. Such noise the decoder gives up on once it has
// seen too much of it, and where a read ends then changes what is dropped.
bool HasOverlongParameters(std::string_view bytes) {
  constexpr std::size_t kLongestKeyParameters = 24;
  std::size_t run = 0;
  for (char c : bytes) {
    run = c >= 0x20 && c <= 0x3F ? run + 1 : 0;
    if (run > kLongestKeyParameters) return true;
  }
  return false;
}

// How one read arrives after the one before it.
struct Read {
  std::size_t length;  // 0: everything left
  Nanos gap;
  bool wakeAtDeadline;  // the keyboard loop's poll times out at the deadline
  bool wakeEarly;       // something else (a resize, a frame) wakes it first
};

Read ReadOf(std::uint8_t length, std::uint8_t timing) {
  static constexpr Nanos kGaps[] = {0,      1'000,      5 * kMs,          kDelay - 1,
                                    kDelay, kDelay + 1, kSequenceGivenUp, 2'000 * kMs};
  return {length, kGaps[timing & 7], (timing & 8) != 0, (timing & 16) != 0};
}

// Lets the time up to a read pass, with the wake-ups the keyboard loop
// would have had in it; returns when the read arrives.
Nanos LetTimePass(CheckedDecoder& decoder, const Read& read) {
  Nanos next = decoder.now() + read.gap;
  std::vector<Nanos> wakes;
  if (read.wakeEarly) wakes.push_back(decoder.now() + read.gap / 2);
  std::optional<Nanos> deadline = decoder.Deadline();
  if (read.wakeAtDeadline && deadline && *deadline <= next) wakes.push_back(*deadline);
  std::sort(wakes.begin(), wakes.end());
  for (Nanos at : wakes) decoder.Expire(at);
  return next;
}

// A key a real terminal sends and the PC key it must give, written down
// from the PC keyboard's codes.
struct KnownKey {
  std::string_view bytes;
  std::string_view pcKey;
  bool lone;  // only a key once nothing follows it in time
};

constexpr KnownKey kKnownKeys[] = {
    {"\x1b[A", {"\0\x48", 2}, false},     // Up
    {"\x1bOB", {"\0\x50", 2}, false},     // Down, keypad mode
    {"\x1b[D", {"\0\x4b", 2}, false},     // Left
    {"\x1b[5~", {"\0\x49", 2}, false},    // PgUp
    {"\x1b[6~", {"\0\x51", 2}, false},    // PgDn
    {"\x1b[2~", {"\0\x52", 2}, false},    // Ins
    {"\x1b[3~", {"\0\x53", 2}, false},    // Del
    {"\x1bOP", {"\0\x3b", 2}, false},     // F1
    {"\x1b[24~", {"\0\x86", 2}, false},   // F12
    {"\x1b[1;5D", {"\0\x73", 2}, false},  // Ctrl-Left
    {"\x1b[[A", {"\0\x3b", 2}, false},    // F1 on the Linux console
    {"\x1b", "\x1b", true},               // Esc
    {"\r", "\r", false},                  // Enter
    {"\x7f", "\b", false},                // Backspace
    {"\xc3\xa9", "\x82", false},          // e acute, CP437 130
    {"\xe2\x94\x82", "\xb3", false},      // box drawing vertical, CP437 179
};

// After the garbage: a pause longer than any sequence waits, then a known
// key and a plain 'x'. Both must come out as themselves and nothing else.
void CheckKnownKeyAfterGarbage(CheckedDecoder& decoder, std::uint8_t choice) {
  const KnownKey& key = kKnownKeys[choice % std::size(kKnownKeys)];
  bool polled = (choice & 0x10) != 0;      // the loop woke at the deadline
  bool byteByByte = (choice & 0x20) != 0;  // a slow link: one read per byte
  bool xInSameRead = (choice & 0x40) != 0 && !key.lone && !byteByByte;
  Nanos pause = (choice & 0x80) != 0 ? 3'000 * kMs : kLongestWait + 1;

  std::optional<Nanos> deadline = decoder.Deadline();
  if (polled && deadline) decoder.Expire(*deadline);
  Nanos at = std::max(decoder.now(), deadline.value_or(0)) + pause;

  std::string keys;
  if (byteByByte) {
    for (std::size_t i = 0; i < key.bytes.size(); ++i) {
      keys += decoder.Feed(key.bytes.substr(i, 1), at);
      at += 10 * kMs;  // each byte well within the wait for the next
    }
  } else {
    keys += decoder.Feed(xInSameRead ? std::string(key.bytes) + "x" : std::string(key.bytes), at);
  }
  if (!xInSameRead) {
    if (std::optional<Nanos> wait = decoder.Deadline()) keys += decoder.Expire(*wait);
    keys += decoder.Feed("x", decoder.now() + 5 * kMs);
  }
  if (std::optional<Nanos> wait = decoder.Deadline()) keys += decoder.Expire(*wait);

  std::string wanted = std::string(key.pcKey) + "x";
  // Unless the loop woke at the deadline, the first read also settles what
  // the garbage left, so its keys may come first.
  bool ok = polled ? keys == wanted
                   : keys.size() >= wanted.size() &&
                         keys.compare(keys.size() - wanted.size(), wanted.size(), wanted) == 0;
  if (!ok) {
    Fail("a known key after the garbage is not recognised",
         "sent \"" + Printable(key.bytes) + "\" then x, got \"" + Printable(keys) +
             "\", wanted \"" + Printable(wanted) + "\"");
  }
}

// A reply a terminal sends, its variable parts taken from the input.
std::string Reply(FuzzInput& input) {
  std::uint8_t kind = input.Byte();
  // Printable payload bytes; now and then longer than any string is kept.
  auto payload = [&input](std::size_t most) {
    std::string text;
    std::size_t n = input.Byte() % most;
    if (input.Byte() % 16 == 0) n *= 40;
    for (std::size_t i = 0; i < n; ++i) text += static_cast<char>(0x20 + input.Byte() % 95);
    return text;
  };
  auto number = [&input] { return std::to_string(1 + input.Number(0, 9998)); };
  auto numbers = [&](std::size_t count) {
    std::string text = number();
    for (std::size_t i = 1; i < count; ++i) text += ";" + number();
    return text;
  };
  static constexpr char kStrings[] = {']', 'P', '_', '^', 'X'};
  switch (kind % 12) {
    case 0:  // a string ended by ST: OSC, DCS, APC, PM or SOS
      return std::string("\x1b") + kStrings[(kind >> 4) % 5] + payload(48) + "\x1b\\";
    case 1:  // OSC ended by BEL
      return "\x1b]" + payload(48) + "\a";
    case 2:  // primary device attributes
      return "\x1b[?" + numbers(1 + (kind >> 4) % 4) + "c";
    case 3:  // secondary device attributes
      return "\x1b[>" + numbers(3) + "c";
    case 4:  // DECRPM, private and ANSI modes
      return std::string("\x1b[") + ((kind & 0x10) ? "?" : "") + numbers(2) + "$y";
    case 5:  // cursor position report, a query being out
      return "\x1b[" + numbers(2) + "R";
    case 6: {  // X10 mouse report: three raw bytes
      std::string report = "\x1b[M";
      for (int i = 0; i < 3; ++i) report += static_cast<char>(0x20 + input.Byte() % 224);
      return report;
    }
    case 7:  // SGR mouse report
      return "\x1b[<" + numbers(3) + ((kind & 0x10) ? "M" : "m");
    case 8:  // urxvt mouse report
      return "\x1b[" + numbers(3) + "M";
    case 9:  // a palette colour
      return "\x1b]4;" + std::to_string(input.Byte()) + ";rgb:" + payload(16) + "\x1b\\";
    case 10:  // DECRQSS
      return "\x1bP1$r" + payload(16) + "\x1b\\";
    default:  // XTVERSION
      return "\x1bP>|" + payload(32) + "\x1b\\";
  }
}

// Known keys with replies between them; the keys they must give.
struct ReplyScript {
  std::string bytes;
  std::string keys;
};

ReplyScript ReadReplyScript(FuzzInput& input) {
  ReplyScript script;
  while (!input.empty()) {
    std::uint8_t what = input.Byte();
    if (what & 1) {
      const KnownKey& key = kKnownKeys[(what >> 1) % std::size(kKnownKeys)];
      if (key.lone) continue;  // a lone ESC would lead the reply: another sequence
      script.bytes += key.bytes;
      script.keys += key.pcKey;
    } else {
      script.bytes += Reply(input);
    }
  }
  return script;
}

// However the script's bytes are cut into reads that follow each other
// within a sequence's wait, only its keys come out.
void CheckRepliesGiveNoKeys(FuzzInput& input) {
  std::uint8_t cutting = input.Byte();
  const ReplyScript script = ReadReplyScript(input);
  std::size_t piece = cutting == 0 ? script.bytes.size() : cutting % 7 + 1;
  CheckedDecoder decoder;
  // Replies come while the queries they answer are out.
  decoder.ExpectCursorReport(true);
  decoder.ExpectStringReply(true);
  for (std::size_t at = 0; at < script.bytes.size(); at += piece) {
    decoder.Feed(std::string_view(script.bytes).substr(at, piece), decoder.now() + kMs);
  }
  decoder.Settle();
  if (decoder.handedOut() != script.keys) {
    Fail("a reply gives keys", "sent \"" + Printable(script.bytes) + "\" in pieces of " +
                                   std::to_string(piece) + ", got \"" +
                                   Printable(decoder.handedOut()) + "\", wanted \"" +
                                   Printable(script.keys) + "\"");
  }
}

}  // namespace
}  // namespace bytestream_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bytestream_fuzz;
  FuzzInput input(data, size);
  std::uint8_t header = input.Byte();
  if (header & 0x80) {
    CheckRepliesGiveNoKeys(input);
    return 0;
  }
  int reads = header % 64;
  // Every gap shorter than a sequence waits for its next byte: cutting the
  // bytes into reads must then give no key that one read would not.
  bool quick = (header & 0x40) != 0;
  std::uint8_t knownKey = input.Byte();
  std::vector<Read> schedule;
  for (int i = 0; i < reads; ++i) {
    std::uint8_t length = input.Byte();
    schedule.push_back(ReadOf(length, input.Byte()));
    if (quick) schedule.back().gap = std::min(schedule.back().gap, kDelay - 1);
  }
  if (schedule.empty()) schedule.push_back(ReadOf(0, 0));
  const std::string_view garbage = input.Rest();

  CheckedDecoder decoder;
  std::string_view rest = garbage;
  for (std::size_t i = 0; !rest.empty(); ++i) {
    const Read& read = schedule[i % schedule.size()];
    Nanos at = LetTimePass(decoder, read);
    std::size_t n = read.length == 0 ? rest.size() : std::min(read.length, rest.size());
    decoder.Feed(rest.substr(0, n), at);
    rest.remove_prefix(n);
  }
  if (quick && !HasOverlongParameters(garbage)) {
    decoder.Settle();
    CheckedDecoder oneRead;
    oneRead.Feed(garbage, 0);
    oneRead.Settle();
    if (!KeysWithin(decoder.handedOut(), oneRead.handedOut())) {
      Fail("cutting the bytes into reads makes keys of their own",
           "in reads \"" + Printable(decoder.handedOut()) + "\", in one read \"" +
               Printable(oneRead.handedOut()) + "\"");
    }
  }
  CheckKnownKeyAfterGarbage(decoder, knownKey);
  return 0;
}
