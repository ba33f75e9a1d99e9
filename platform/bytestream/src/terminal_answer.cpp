/*
 * Picks a terminal's replies out of the stream of key tokens and reads the colours they carry.
 * TakeAnswer() sorts a token by its kind and appends what it recognises to the caller's list; its
 * result tells whether the token was a reply at all. Palette colours are stored there as raw text,
 * and AnsweredColour() turns such text into RGB or rejects it.
 */
#include "bytestream/terminal_answer.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace bytestream {
namespace {

// A decimal number of at most `limit`; nothing for anything else.
std::optional<int> Number(std::string_view text, int limit) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Checked after each digit, so a long run of digits is refused before the value can overflow.
    // Leading zeros are accepted.
    if (value > limit) return std::nullopt;
  }
  return value;
}

bool OnlyNumbers(std::string_view text) {
  for (char c : text) {
    if ((c < '0' || c > '9') && c != ';') return false;
  }
  return true;
}

// CSI ? parameters c: the primary device attributes.
bool DeviceAttributes(const KeyToken& token, std::vector<TerminalAnswer>& answers) {
  std::string_view p = token.parameters;
  if (token.byte != 'c' || p.empty() || p[0] != '?' || !OnlyNumbers(p.substr(1))) return false;
  TerminalAnswer answer;
  answer.kind = TerminalAnswer::Kind::DeviceAttributes;
  answer.text = std::string(token.parameters);
  answers.push_back(std::move(answer));
  return true;
}

// CSI row ; column R.
bool CursorPosition(const KeyToken& token, std::vector<TerminalAnswer>& answers) {
  std::string_view p = token.parameters;
  std::size_t semicolon = p.find(';');
  // Both numbers are required, so a bare CSI R is left to be read as a key.
  if (token.byte != 'R' || semicolon == std::string_view::npos) return false;
  constexpr int kLargest = 0xFFFF;
  std::optional<int> row = Number(p.substr(0, semicolon), kLargest);
  std::optional<int> column = Number(p.substr(semicolon + 1), kLargest);
  if (!row || !column || *row < 1 || *column < 1) return false;
  TerminalAnswer answer;
  answer.kind = TerminalAnswer::Kind::CursorPosition;
  answer.row = *row;
  answer.column = *column;
  answers.push_back(std::move(answer));
  return true;
}

// OSC 4 ; index ; colour, with as many index ; colour pairs as were asked
// for. A colour of "?" is the query itself, echoed by a terminal that does
// not answer it.
void PaletteColours(std::string_view payload, std::vector<TerminalAnswer>& answers) {
  std::vector<std::string_view> fields;
  for (std::size_t at = 0;;) {
    std::size_t semicolon = payload.find(';', at);
    // On the last field `semicolon` is npos, and substr() cuts the oversized length at the end of
    // the payload. Even an empty payload yields one field, so fields[0] exists below.
    fields.push_back(payload.substr(at, semicolon - at));
    if (semicolon == std::string_view::npos) break;
    at = semicolon + 1;
  }
  // The leading "4" plus whole pairs makes an odd count; an even one means a pair is incomplete,
  // and the whole reply is dropped.
  if (fields[0] != "4" || fields.size() % 2 == 0) return;
  for (std::size_t i = 1; i + 1 < fields.size(); i += 2) {
    std::optional<int> index = Number(fields[i], 255);
    std::string_view colour = fields[i + 1];
    // Just this pair is skipped: "4;1;?;2;rgb:0/0/0" still gives an answer for index 2. The
    // colour's own form is not checked here.
    if (!index || colour.empty() || colour == "?") continue;
    TerminalAnswer answer;
    answer.kind = TerminalAnswer::Kind::PaletteColour;
    answer.index = *index;
    answer.text = std::string(colour);
    answers.push_back(std::move(answer));
  }
}

// 1 to 4 hex digits scaled to 0-255 (X11's colour notation).
std::optional<std::uint8_t> Channel(std::string_view text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  unsigned largest = (1u << (4 * text.size())) - 1;
  // Scaled by the largest value of that many digits, with half of it added to round: "f" and
  // "ffff" both give 255, "8" gives (8 * 255 + 7) / 15 = 136, and "8000" gives 128. Four digits
  // still fit in 32 bits.
  return static_cast<std::uint8_t>((value * 255 + largest / 2) / largest);
}

}  // namespace

std::optional<screen::Rgb8> AnsweredColour(std::string_view text) {
  if (text.size() == 7 && text[0] == '#') {
    std::optional<std::uint8_t> red = Channel(text.substr(1, 2));
    std::optional<std::uint8_t> green = Channel(text.substr(3, 2));
    std::optional<std::uint8_t> blue = Channel(text.substr(5, 2));
    if (!red || !green || !blue) return std::nullopt;
    return screen::Rgb8{*red, *green, *blue};
  }
  constexpr std::string_view kPrefix = "rgb:";
  if (text.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  text.remove_prefix(kPrefix.size());
  std::size_t first = text.find('/');
  // With no first slash, `second` becomes npos as well, so the one test below covers both. A third
  // slash would end up in the blue part, where Channel() refuses it.
  std::size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  std::optional<std::uint8_t> red = Channel(text.substr(0, first));
  std::optional<std::uint8_t> green = Channel(text.substr(first + 1, second - first - 1));
  std::optional<std::uint8_t> blue = Channel(text.substr(second + 1));
  if (!red || !green || !blue) return std::nullopt;
  return screen::Rgb8{*red, *green, *blue};
}

bool TakeAnswer(const KeyToken& token, bool cursorQueryOut, std::vector<TerminalAnswer>& answers) {
  switch (token.kind) {
    case KeyToken::Kind::Csi:
      if (token.alt || !token.intermediates.empty()) return false;
      // Shift+F3 and its like can arrive as CSI 1 ; 2 R, the same form as a cursor report, so that
      // form counts as an answer only while a query is outstanding. A failed DeviceAttributes()
      // adds nothing, which lets the second test start clean.
      return DeviceAttributes(token, answers) || (cursorQueryOut && CursorPosition(token, answers));
    case KeyToken::Kind::String:
      if (token.introducer != ']') return false;
      PaletteColours(token.payload, answers);
      // Any OSC string is consumed, even one that yields no answer, since it is not something
      // typed.
      return true;
    default:
      return false;
  }
}

}  // namespace bytestream
