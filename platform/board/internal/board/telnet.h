#pragma once

// The telnet layer of a caller's connection: bytes from the caller in, the
// data bytes they carry (for the keyboard alone) and what the negotiation
// learnt out, with the bytes to send back. Pure: no I/O, no clock.
//
// The session offers to echo and to suppress go-ahead, asks the caller to
// suppress go-ahead and to tell its window size (NAWS) and terminal type
// (TTYPE), and asks for binary both ways. Each option's state is kept, so an
// answer is sent only when the state changes: a flood of requests is
// answered at most once per option, and never shown.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace board {

inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kSe = 240;

inline constexpr std::uint8_t kOptionBinary = 0;
inline constexpr std::uint8_t kOptionEcho = 1;
inline constexpr std::uint8_t kOptionSuppressGoAhead = 3;
inline constexpr std::uint8_t kOptionTerminalType = 24;
inline constexpr std::uint8_t kOptionWindowSize = 31;

struct WindowSize {
  int columns = 0;
  int rows = 0;
  friend constexpr bool operator==(const WindowSize&, const WindowSize&) = default;
};

// What one Feed gives.
struct TelnetOutput {
  std::string data;                         // the caller's keys, CR LF and CR NUL turned into CR
  std::string reply;                        // to be sent to the caller as it is
  std::optional<WindowSize> size;           // the last NAWS size told
  std::optional<std::string> terminalType;  // the TTYPE name told
};

class Telnet {
 public:
  // `negotiate`: the session asks for its options (Opening); without it
  // (a board that already spoke telnet with the caller) it only keeps the
  // caller's commands out of the data and refuses what it is asked.
  explicit Telnet(bool negotiate);

  // The session's requests, sent once at the start.
  std::string Opening();

  // Decodes `bytes` and appends to `out`. A command cut short at the end is
  // kept for the next call.
  void Feed(std::string_view bytes, TelnetOutput& out);

  // True once the caller said whether it will tell its size and terminal
  // type (either way).
  bool SizeSettled() const;
  bool TerminalTypeSettled() const;

  // `data` with every IAC byte doubled, appended to `out`.
  static void Escape(std::string_view data, std::string& out);

 private:
  enum class State : std::uint8_t { Data, AfterCr, Command, Option, Sub, SubCommand };
  // Per option and side: whether it is on, and whether we asked and wait.
  struct Side {
    bool on = false;
    bool asked = false;
    bool answered = false;  // a refusal was sent once
  };

  void Negotiate(std::uint8_t verb, std::uint8_t option, TelnetOutput& out);
  void SubNegotiation(TelnetOutput& out);
  static void Send(std::uint8_t verb, std::uint8_t option, std::string& out);

  bool negotiate_;
  State state_ = State::Data;
  std::uint8_t verb_ = 0;
  std::string sub_;                 // the subnegotiation being read, capped
  bool subBroken_ = false;          // a stray command inside it
  std::array<Side, 256> local_{};   // what we do (WILL / WONT)
  std::array<Side, 256> remote_{};  // what the caller does (DO / DONT)
  bool sizeSettled_ = false;
  bool typeSettled_ = false;
};

}  // namespace board
