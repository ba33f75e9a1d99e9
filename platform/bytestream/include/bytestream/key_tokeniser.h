#pragma once

// The first stage of reading the keyboard: the terminal's bytes cut into
// tokens (plain bytes, UTF-8 characters, escape sequences, strings, pasted
// text), one byte at a time by a small state machine, so that a token may
// arrive split over any number of reads. Pure: bytes and the time they came
// in, tokens out. The time decides only what a token left incomplete
// becomes: a lone ESC is the Esc key once nothing follows it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bytestream/key_token.h"
#include "screen/machine.h"

namespace bytestream {

class KeyTokeniser {
 public:
  // How long a lone ESC (or ESC P, ESC X) waits for its next byte before it
  // is the Esc key (Alt-P, Alt-X). Terminals send a sequence in one piece;
  // Esc must still feel immediate.
  static constexpr screen::Nanos kEscapeDelay = 25'000'000;
  // How long a sequence begun beyond its ESC (ESC [, ESC O, a string, a
  // UTF-8 lead byte) waits for its next byte. Nobody types those bytes, so
  // the wait costs a user nothing, but a network may hold them: over ssh a
  // lost packet comes again only after the retransmission timeout (at
  // least 200 ms on Linux) plus the round trip. Half a second covers one
  // retransmission on any link fit for typing.
  static constexpr screen::Nanos kSequenceDelay = 500'000'000;
  // A sequence given up on is dropped, and what comes of its tail within
  // this long after is swallowed too, not typed; later bytes are keys again.
  static constexpr screen::Nanos kTailWindow = kSequenceDelay;
  // A paste whose bytes stop coming for this long is over, end marker or
  // not. Should a slow link pause inside a real paste, the rest of it comes
  // in as typed keys, which is how it reads without paste brackets anyway.
  static constexpr screen::Nanos kPasteSilence = 50'000'000;
  // Parameter and intermediate bytes of a CSI or SS3 sequence beyond this
  // many are no key a terminal sends: the sequence is dropped and its tail
  // swallowed.
  static constexpr std::size_t kMaxSequence = 32;
  // A string's payload is kept up to this many bytes (the answers the
  // console asks for are far shorter); the rest is swallowed up to its
  // terminator.
  static constexpr std::size_t kMaxString = 256;

  // Cuts `bytes`, read at `now`, into the tokens they complete, each handed
  // to `sink` as it completes. A token
  // still incomplete at the end is kept for the next call.
  void Feed(std::string_view bytes, screen::Nanos now, KeyTokenSink& sink);

  // Settles a kept token once `now` has reached Deadline(): a lone ESC
  // becomes Esc, a sequence is given up and its tail swallowed.
  void Expire(screen::Nanos now, KeyTokenSink& sink);

  // When Expire has something to settle; nothing when no token is begun.
  std::optional<screen::Nanos> Deadline() const;

  // Whether the console has asked the terminal something it answers with a
  // string (OSC, APC, PM). While not, ESC ] , ESC _ and ESC ^ are Alt with
  // the key unless more follows at once, as ESC P and ESC X always are: a
  // user typing after Alt-] loses no keys to a string that never ends.
  void ExpectStringReply(bool expected) { stringReplyExpected_ = expected; }

  // A terminal that sends code page 437 (a board's client): bytes from 80h
  // on are characters of that code page, one byte each, not UTF-8.
  void TakeCp437Bytes(bool cp437) { cp437Bytes_ = cp437; }

 private:
  enum class State {
    Ground,
    Escape,           // ESC
    EscapeEscape,     // ESC ESC: rxvt's Alt before a sequence
    Csi,              // ESC [ and parameter bytes
    CsiIntermediate,  // ... and intermediate bytes
    MouseReport,      // ESC [ M: an X10 mouse report's three bytes
    LinuxFunction,    // ESC [ [
    Ss3,              // ESC O and parameter bytes
    SequenceTail,     // the rest of an overlong sequence, swallowed
    AltOrString,      // ESC P, ESC X...: Alt with the key, or a string
    String,           // OSC, DCS, APC, PM, SOS and the payload
    StringEscape,     // an ESC inside a string: ST or something new
    Utf8,             // a UTF-8 character begun
    Paste,            // inside a bracketed paste
    PasteEndMarker,   // inside a paste, a prefix of ESC [ 201 ~
  };

  // Takes one byte in the current state. False when the byte ended what
  // came before without being part of it: it is then taken again in the
  // state it left.
  bool Step(std::uint8_t b, KeyTokenSink& sink);
  bool StepIn(std::uint8_t b, KeyTokenSink& sink);
  bool StepGround(std::uint8_t b, KeyTokenSink& sink);
  bool StepEscape(std::uint8_t b, KeyTokenSink& sink);
  bool StepCsi(std::uint8_t b, KeyTokenSink& sink);
  bool StepSs3(std::uint8_t b, KeyTokenSink& sink);
  bool StepString(std::uint8_t b, KeyTokenSink& sink);
  bool StepUtf8(std::uint8_t b, KeyTokenSink& sink);
  bool StepPaste(std::uint8_t b, KeyTokenSink& sink);
  bool StepPasteEndMarker(std::uint8_t b, KeyTokenSink& sink);

  void BeginSequence(State state, bool alt);
  void BeginCharacter(std::uint8_t lead, KeyToken::Kind kind, State after, KeyTokenSink& sink);
  void BeginUtf8(std::uint8_t lead, KeyToken::Kind kind, State after);
  void Emit(KeyToken::Kind kind, KeyTokenSink& sink, std::uint8_t b = 0);
  // Hands out the sequence or string read so far as a token of `kind`.
  void EmitSequence(KeyToken::Kind kind, std::uint8_t finalByte, KeyTokenSink& sink);
  // The kept token's time ran out: what it gives on its own.
  void Settle(KeyTokenSink& sink);
  void GiveUp(State tail);

  State state_ = State::Ground;
  screen::Nanos now_ = 0;
  screen::Nanos lastByteAt_ = 0;
  // The sequence or string being read; the texts keep their capacity from
  // one sequence to the next.
  struct Sequence {
    bool alt = false;
    char introducer = 0;
    std::string parameters;
    std::string intermediates;
    std::string payload;
  } token_;
  bool stringOverflow_ = false;
  // ESC P or ESC X (or another string's introducer, with no reply
  // expected) with no payload yet: still maybe Alt with the letter.
  bool altOrString_ = false;
  bool stringReplyExpected_ = false;
  bool cp437Bytes_ = false;
  // A parameter byte after an intermediate one: the sequence is no key.
  bool malformed_ = false;
  int mouseBytesLeft_ = 0;
  // The state is the tail of a sequence given up on, swallowed until its
  // end or until the tail window closes.
  bool givenUp_ = false;
  // The UTF-8 character being read and what it becomes.
  char32_t codePoint_ = 0;
  std::uint8_t utf8Lead_ = 0;
  std::size_t utf8Need_ = 0;
  std::size_t utf8Got_ = 0;
  KeyToken::Kind utf8Kind_ = KeyToken::Kind::Character;
  State afterUtf8_ = State::Ground;
  // How much of the paste end marker has come.
  std::size_t markerMatched_ = 0;
  // A CR just handed out: telnet-like clients send Enter as CR LF or CR NUL.
  bool afterCr_ = false;
  screen::Nanos crAt_ = 0;
};

}  // namespace bytestream
