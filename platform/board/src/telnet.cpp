/*
 * Parts a caller's keys from telnet commands with a state machine that takes one byte at a time.
 * Feed runs it: plain bytes become data, a verb with its option goes to Negotiate, and a finished
 * subnegotiation goes to SubNegotiation. The state, the pending verb and the partial
 * subnegotiation live in the object, so a command may be split between reads and one Telnet must
 * follow the connection throughout. Opening marks what it asks for, and Negotiate uses those marks
 * to tell an answer from a new request, so Opening belongs before the first Feed.
 */
#include "board/telnet.h"

namespace board {
namespace {

// A subnegotiation longer than any this session reads is cut here; the
// rest is read and dropped.
constexpr std::size_t kSubLimit = 64;
constexpr std::uint8_t kTypeIs = 0;
constexpr std::uint8_t kTypeSend = 1;

// What this side agrees to do on a DO. An option that Opening offers must be listed here, or the
// caller's consent would be answered with a refusal.
bool WantLocal(std::uint8_t option) {
  return option == kOptionEcho || option == kOptionSuppressGoAhead || option == kOptionBinary;
}

bool WantRemote(std::uint8_t option) {
  return option == kOptionSuppressGoAhead || option == kOptionWindowSize ||
         option == kOptionTerminalType || option == kOptionBinary;
}

}  // namespace

Telnet::Telnet(bool negotiate) : negotiate_(negotiate) {}

void Telnet::Send(std::uint8_t verb, std::uint8_t option, std::string& out) {
  out += static_cast<char>(kIac);
  out += static_cast<char>(verb);
  out += static_cast<char>(option);
}

std::string Telnet::Opening() {
  std::string out;
  if (!negotiate_) return out;
  for (std::uint8_t option : {kOptionEcho, kOptionSuppressGoAhead, kOptionBinary}) {
    local_[option].asked = true;
    Send(kWill, option, out);
  }
  for (std::uint8_t option :
       {kOptionSuppressGoAhead, kOptionWindowSize, kOptionTerminalType, kOptionBinary}) {
    remote_[option].asked = true;
    Send(kDo, option, out);
  }
  return out;
}

bool Telnet::SizeSettled() const {
  return sizeSettled_;
}

bool Telnet::TerminalTypeSettled() const {
  return typeSettled_;
}

void Telnet::Escape(std::string_view data, std::string& out) {
  for (char c : data) {
    out += c;
    if (static_cast<std::uint8_t>(c) == kIac) out += c;
  }
}

void Telnet::Feed(std::string_view bytes, TelnetOutput& out) {
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    switch (state_) {
      case State::AfterCr:
        // The state is reset first, so just one byte after the CR can be swallowed: CR LF LF gives
        // CR and LF, and CR CR gives two Enters.
        state_ = State::Data;
        // CR LF and CR NUL are the one Enter the CR already gave.
        if (b == '\n' || b == 0) break;
        [[fallthrough]];
      case State::Data:
        if (b == kIac) {
          state_ = State::Command;
        } else {
          out.data += c;
          if (b == '\r') state_ = State::AfterCr;
        }
        break;
      case State::Command:
        if (b == kIac) {
          out.data += c;
          state_ = State::Data;
        } else if (b >= kWill && b <= kDont) {
          // WILL, WONT, DO and DONT are 251 to 254, so one range test finds them. The verb is kept
          // because its option byte may come in the next Feed.
          verb_ = b;
          state_ = State::Option;
        } else if (b == kSb) {
          sub_.clear();
          subBroken_ = false;
          state_ = State::Sub;
        } else {
          state_ = State::Data;  // NOP, GA, AYT, a stray SE: nothing to do
        }
        break;
      case State::Option:
        Negotiate(verb_, b, out);
        state_ = State::Data;
        break;
      case State::Sub:
        if (b == kIac) {
          state_ = State::SubCommand;
        } else if (sub_.size() < kSubLimit) {
          sub_ += c;
        }
        break;
      case State::SubCommand:
        if (b == kSe) {
          SubNegotiation(out);
          state_ = State::Data;
        } else {
          // IAC IAC is a 255 inside; anything else breaks it, read on to its end.
          if (b != kIac) subBroken_ = true;
          if (b == kIac && sub_.size() < kSubLimit) sub_ += c;
          state_ = State::Sub;
        }
        break;
    }
  }
}

void Telnet::Negotiate(std::uint8_t verb, std::uint8_t option, TelnetOutput& out) {
  const bool enable = verb == kWill || verb == kDo;
  const bool ours = verb == kDo || verb == kDont;
  // DO and DONT speak of our side, WILL and WONT of the caller's. Binary, used both ways, thus has
  // two independent states.
  Side& side = ours ? local_[option] : remote_[option];
  const bool wanted = negotiate_ && (ours ? WantLocal(option) : WantRemote(option));
  // A refusal settles the question, which lets OpenTelnet stop waiting. A WILL does not, since the
  // value itself comes later in a subnegotiation.
  if (!ours && option == kOptionWindowSize && !enable) sizeSettled_ = true;
  if (!ours && option == kOptionTerminalType && !enable) typeSettled_ = true;
  if (enable) {
    // Silence here keeps both ends from confirming each other forever.
    if (side.on) return;
    if (!wanted) {
      // Refused once; asked again, the refusal stands without a word.
      if (!side.answered) Send(ours ? kWont : kDont, option, out.reply);
      side.answered = true;
      return;
    }
    side.on = true;
    // After our DO 31, a WILL 31 is the answer and gets no reply. If a WONT 31 has cleared the
    // mark, a later WILL 31 is a new offer and gets DO 31.
    if (!side.asked) Send(ours ? kWill : kDo, option, out.reply);
    side.asked = false;
    if (!ours && option == kOptionTerminalType) {
      // Agreeing to TTYPE does not yet tell the name; the caller sends it when asked by this
      // request.
      out.reply += static_cast<char>(kIac);
      out.reply += static_cast<char>(kSb);
      out.reply += static_cast<char>(kOptionTerminalType);
      out.reply += static_cast<char>(kTypeSend);
      out.reply += static_cast<char>(kIac);
      out.reply += static_cast<char>(kSe);
    }
    return;
  }
  const bool wasOn = side.on;
  side.on = false;
  // Only a change is confirmed; a refusal of what we asked needs none.
  if (wasOn && !side.asked) Send(ours ? kWont : kDont, option, out.reply);
  side.asked = false;
}

void Telnet::SubNegotiation(TelnetOutput& out) {
  if (sub_.empty() || subBroken_) return;
  const auto option = static_cast<std::uint8_t>(sub_[0]);
  // One option byte and two 16-bit numbers, high byte first: 1, 44 is 1 * 256 + 44 = 300 columns.
  // A 255 among them was doubled on the wire and is single again here.
  if (option == kOptionWindowSize && sub_.size() == 5) {
    auto at = [this](std::size_t i) { return static_cast<std::uint8_t>(sub_[i]); };
    out.size = WindowSize{at(1) << 8 | at(2), at(3) << 8 | at(4)};
    sizeSettled_ = true;
  } else if (option == kOptionTerminalType && sub_.size() >= 2 &&
             static_cast<std::uint8_t>(sub_[1]) == kTypeIs) {
    // Spaces are dropped too, so "vt 100" becomes "vt100". An empty name still settles the type.
    std::string name;
    for (char c : sub_.substr(2)) {
      // A name is printable ASCII; anything else is not part of one.
      if (c > ' ' && c < 127) name += c;
    }
    out.terminalType = name;
    typeSettled_ = true;
  }
}

}  // namespace board
