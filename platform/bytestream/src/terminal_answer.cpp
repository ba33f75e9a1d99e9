#include "bytestream/terminal_answer.h"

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
    fields.push_back(payload.substr(at, semicolon - at));
    if (semicolon == std::string_view::npos) break;
    at = semicolon + 1;
  }
  if (fields[0] != "4" || fields.size() % 2 == 0) return;
  for (std::size_t i = 1; i + 1 < fields.size(); i += 2) {
    std::optional<int> index = Number(fields[i], 255);
    std::string_view colour = fields[i + 1];
    if (!index || colour.empty() || colour == "?") continue;
    TerminalAnswer answer;
    answer.kind = TerminalAnswer::Kind::PaletteColour;
    answer.index = *index;
    answer.text = std::string(colour);
    answers.push_back(std::move(answer));
  }
}

}  // namespace

bool TakeAnswer(const KeyToken& token, bool cursorQueryOut, std::vector<TerminalAnswer>& answers) {
  switch (token.kind) {
    case KeyToken::Kind::Csi:
      if (token.alt || !token.intermediates.empty()) return false;
      return DeviceAttributes(token, answers) || (cursorQueryOut && CursorPosition(token, answers));
    case KeyToken::Kind::String:
      if (token.introducer != ']') return false;
      PaletteColours(token.payload, answers);
      return true;
    default:
      return false;
  }
}

}  // namespace bytestream
