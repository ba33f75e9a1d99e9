// A caller's bytes through the telnet layer, cut into reads at arbitrary
// points. However they are cut, the layer gives the same keys, the same
// answers and the same size and terminal type; it answers only with whole
// telnet commands, never more than a command's worth per command it read;
// and whatever came before, IAC SE IAC SE brings it back to reading keys.
//
// Input: byte 0 holds the number of cuts (bits 0-5), whether the session
// negotiates (bit 6) and the mode (bit 7); then one byte per cut (its
// length, 0 for all that is left). In the raw mode the rest are the
// caller's bytes as they stand. In the script mode the rest is a script of
// well-formed telnet (see Script), and the keys, the size and the terminal
// type must come out exactly, and a command sent twice in a row is answered
// at most once.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/telnet.h"
#include "fuzz_failure.h"
#include "fuzz_input.h"

namespace board_fuzz {
namespace {

using board::Telnet;
using board::TelnetOutput;
using board::WindowSize;
using bytestream_fuzz::Check;
using bytestream_fuzz::Fail;
using bytestream_fuzz::FuzzInput;

constexpr char kIac = static_cast<char>(board::kIac);
constexpr char kSb = static_cast<char>(board::kSb);
constexpr char kSe = static_cast<char>(board::kSe);
constexpr char kTypeIs = 0;
constexpr char kTypeSend = 1;
// The longest answer to one command: DO TTYPE and the request to send it.
constexpr std::size_t kLongestAnswer = 9;

// What a whole run gave: every Feed's output run together, the size and
// type as last told.
struct Outcome {
  std::string data;
  std::string reply;
  std::optional<WindowSize> size;
  std::optional<std::string> terminalType;
};

void Take(const TelnetOutput& out, Outcome& outcome) {
  outcome.data += out.data;
  outcome.reply += out.reply;
  if (out.size) outcome.size = out.size;
  if (out.terminalType) outcome.terminalType = out.terminalType;
}

Outcome FeedCut(Telnet& telnet, std::string_view bytes, const std::vector<std::size_t>& cuts) {
  Outcome outcome;
  std::size_t at = 0;
  for (std::size_t i = 0; at < bytes.size(); ++i) {
    std::size_t length = cuts.empty() ? 0 : cuts[i % cuts.size()];
    if (length == 0 || length > bytes.size() - at) length = bytes.size() - at;
    TelnetOutput out;
    telnet.Feed(bytes.substr(at, length), out);
    Take(out, outcome);
    at += length;
  }
  return outcome;
}

// An answer is a run of IAC verb option, and IAC SB TTYPE SEND IAC SE.
void CheckAnswers(std::string_view reply) {
  const std::string request{kIac,      kSb,  static_cast<char>(board::kOptionTerminalType),
                            kTypeSend, kIac, kSe};
  std::size_t at = 0;
  while (at < reply.size()) {
    if (reply.substr(at, request.size()) == request) {
      at += request.size();
      continue;
    }
    const auto verb = at + 1 < reply.size() ? static_cast<std::uint8_t>(reply[at + 1]) : 0;
    if (reply[at] != kIac || verb < board::kWill || verb > board::kDont || at + 2 >= reply.size()) {
      Fail("an answer is not a whole telnet command",
           "at byte " + std::to_string(at) + " of " + std::to_string(reply.size()));
    }
    at += 3;
  }
}

void CheckSame(const Outcome& cut, const Outcome& whole) {
  Check(cut.data == whole.data, "the keys depend on where the reads were cut");
  Check(cut.reply == whole.reply, "the answers depend on where the reads were cut");
  Check(cut.size == whole.size, "the size told depends on where the reads were cut");
  Check(cut.terminalType == whole.terminalType,
        "the terminal type told depends on where the reads were cut");
}

void AppendEscaped(std::string_view bytes, std::string& out) {
  Telnet::Escape(bytes, out);
}

// A script of well-formed telnet and what it must give. Each step is one of:
// keys (a CR followed by NUL, LF or nothing; IAC doubled), a negotiation
// (sent once, or twice in a row), a window size, a terminal type, or a
// command without an option (NOP, GA and the like).
struct Script {
  std::vector<std::string> steps;
  std::vector<bool> repeated;  // the step is a negotiation sent twice
  std::string data;
  std::optional<WindowSize> size;
  std::optional<std::string> terminalType;
};

Script ReadScript(FuzzInput& input) {
  Script script;
  bool bareCr = false;  // the last key was a CR with nothing after it
  while (!input.empty()) {
    std::string step;
    bool repeated = false;
    const int kind = input.Byte() % 6;
    const bool keys = kind == 0;
    switch (kind) {
      case 0: {
        for (int n = input.Number(1, 8); n > 0; --n) {
          const char c = static_cast<char>(input.Byte());
          AppendEscaped(std::string_view(&c, 1), step);
          // A bare CR's next byte is dropped only when it is LF or NUL.
          if (!(bareCr && (c == '\n' || c == '\0'))) script.data += c;
          bareCr = false;
          if (c == '\r') {
            const int follower = input.Byte() % 3;
            if (follower == 2) {
              bareCr = true;
            } else {
              step += follower == 1 ? '\n' : '\0';
            }
          }
        }
        break;
      }
      case 1:
      case 2: {
        const auto verb = static_cast<char>(input.Number(board::kWill, board::kDont));
        const auto option = static_cast<char>(input.Byte());
        step = {kIac, verb, option};
        repeated = (input.Byte() & 1) != 0;
        break;
      }
      case 3: {
        WindowSize size{input.Word(), input.Word()};
        std::string sub{static_cast<char>(board::kOptionWindowSize)};
        for (int value : {size.columns, size.rows}) {
          sub += static_cast<char>(value >> 8);
          sub += static_cast<char>(value & 0xFF);
        }
        step = {kIac, kSb};
        AppendEscaped(sub, step);
        step += {kIac, kSe};
        script.size = size;
        break;
      }
      case 4: {
        std::string_view name = input.Bytes(static_cast<std::size_t>(input.Number(0, 40)));
        std::string sub{static_cast<char>(board::kOptionTerminalType), kTypeIs};
        sub += name;
        step = {kIac, kSb};
        AppendEscaped(sub, step);
        step += {kIac, kSe};
        std::string shown;
        for (char c : name) {
          if (c > ' ' && c < 127) shown += c;
        }
        script.terminalType = shown;
        break;
      }
      default:
        // SE, NOP, DM, BRK, IP, AO, AYT, EC, EL, GA: 240-249.
        step = {kIac, static_cast<char>(input.Number(240, 249))};
        break;
    }
    if (!keys) bareCr = false;
    script.steps.push_back(step);
    script.repeated.push_back(repeated);
  }
  return script;
}

void RunScript(FuzzInput& input, bool negotiate, const std::vector<std::size_t>& cuts) {
  const Script script = ReadScript(input);
  std::string bytes;
  Telnet stepwise(negotiate);
  stepwise.Opening();
  Outcome whole;
  for (std::size_t i = 0; i < script.steps.size(); ++i) {
    TelnetOutput out;
    stepwise.Feed(script.steps[i], out);
    Take(out, whole);
    bytes += script.steps[i];
    if (script.repeated[i]) {
      TelnetOutput again;
      stepwise.Feed(script.steps[i], again);
      Check(again.reply.empty(), "a negotiation sent twice in a row was answered twice");
      Take(again, whole);
      bytes += script.steps[i];
    }
  }
  Check(whole.data == script.data, "the keys are not the ones sent");
  Check(whole.size == script.size, "the size is not the last one told");
  Check(whole.terminalType == script.terminalType, "the terminal type is not the last one told");
  CheckAnswers(whole.reply);

  Telnet cut(negotiate);
  cut.Opening();
  CheckSame(FeedCut(cut, bytes, cuts), whole);
}

void RunRaw(FuzzInput& input, bool negotiate, const std::vector<std::size_t>& cuts) {
  const std::string_view bytes = input.Rest();
  Telnet cut(negotiate);
  Telnet whole(negotiate);
  cut.Opening();
  whole.Opening();
  Outcome cutOutcome = FeedCut(cut, bytes, cuts);
  Outcome wholeOutcome = FeedCut(whole, bytes, {});
  CheckSame(cutOutcome, wholeOutcome);
  CheckAnswers(wholeOutcome.reply);
  // Each answer stands for a command of at least three bytes.
  if (wholeOutcome.reply.size() > kLongestAnswer * (bytes.size() / 3)) {
    Fail("more answers than commands", std::to_string(wholeOutcome.reply.size()) +
                                           " answer bytes for " + std::to_string(bytes.size()) +
                                           " bytes read");
  }

  // Out of whatever state the bytes left: a subnegotiation or a command
  // ends, and the keys and the size that follow are read as sent.
  const std::string resync{kIac, kSe, kIac, kSe};
  const std::string probe{
      'o', 'k', '\r', '\n', kIac, kSb, static_cast<char>(board::kOptionWindowSize),
      0,   100, 0,    40,   kIac, kSe};
  TelnetOutput out;
  cut.Feed(resync, out);
  TelnetOutput after;
  cut.Feed(probe, after);
  Check(after.data == "ok\r", "after IAC SE IAC SE the keys are not read as sent");
  Check(after.size == WindowSize{100, 40}, "after IAC SE IAC SE the size is not read as sent");
}

}  // namespace
}  // namespace board_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bytestream_fuzz::FuzzInput input(data, size);
  const std::uint8_t head = input.Byte();
  const bool negotiate = (head & 0x40) != 0;
  std::vector<std::size_t> cuts;
  for (int n = head & 0x3F; n > 0; --n) cuts.push_back(input.Byte());
  if (head & 0x80) {
    board_fuzz::RunScript(input, negotiate, cuts);
  } else {
    board_fuzz::RunRaw(input, negotiate, cuts);
  }
  return 0;
}
