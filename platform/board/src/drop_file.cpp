/*
 * Splits a drop file's text into lines, picks the format by the first one and reads the fields
 * from fixed line numbers into a DropFile. The first field that fails its check ends the parse
 * with an error naming its line, so no half-filled DropFile is handed out. The lines are views
 * into the caller's text, while the alias is copied, so the result may outlive that text.
 */
#include "board/drop_file.h"

#include <charconv>
#include <optional>
#include <vector>

namespace board {
namespace {

constexpr std::size_t kDoor32Lines = 11;
// The last DOOR.SYS field read is the alias, on line 36.
constexpr std::size_t kDoorSysLinesRead = 36;

// Takes LF and CR LF endings alike. Empty lines inside the text are kept, since fields are found
// by line number, but a newline at the very end adds no line: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The whole trimmed field must be a number: " 12 " gives 12, while "", "12a", "+5" and a value too
// large for an int give nullopt.
std::optional<int> Number(std::string_view s) {
  s = Trimmed(s);
  int value = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

DropFileError Bad(std::string what, std::size_t line) {
  return {std::move(what) + " (line " + std::to_string(line) + ")"};
}

std::variant<DropFile, DropFileError> ParseDoor32(const std::vector<std::string_view>& lines) {
  // Lines past the eleventh are accepted and not looked at.
  if (lines.size() < kDoor32Lines) {
    return DropFileError{"has " + std::to_string(lines.size()) + " lines, DOOR32.SYS has " +
                         std::to_string(kDoor32Lines)};
  }
  DropFile drop;
  std::optional<int> comm = Number(lines[0]);
  if (!comm || *comm < 0 || *comm > 2) return Bad("has no comm type 0, 1 or 2", 1);
  drop.comm = static_cast<CommType>(*comm);
  std::optional<int> handle = Number(lines[1]);
  if (!handle || *handle < -1) return Bad("has no connection handle", 2);
  drop.handle = *handle;
  drop.alias = std::string(Trimmed(lines[6]));
  std::optional<int> minutes = Number(lines[8]);
  if (!minutes || *minutes < 0) return Bad("has no minutes left", 9);
  drop.minutesLeft = *minutes;
  std::optional<int> emulation = Number(lines[9]);
  if (!emulation || *emulation < 0) return Bad("has no emulation", 10);
  drop.ansi = *emulation != 0;
  std::optional<int> node = Number(lines[10]);
  if (!node || *node < 0) return Bad("has no node number", 11);
  drop.node = *node;
  return drop;
}

std::variant<DropFile, DropFileError> ParseDoorSys(const std::vector<std::string_view>& lines) {
  if (lines.size() < kDoorSysLinesRead) {
    return DropFileError{"has " + std::to_string(lines.size()) + " lines, DOOR.SYS has 52"};
  }
  DropFile drop;
  // Drops "COM" and the colon, four characters in all: "COM12:" has 6, so 2 are taken from index
  // 3, giving "12". ParseDropFile has checked for at least 5 characters, without which the length
  // would wrap around.
  std::optional<int> port = Number(Trimmed(lines[0]).substr(3, Trimmed(lines[0]).size() - 4));
  if (!port || *port < 0) return Bad("has no COM port", 1);
  // The handle keeps its default of -1 for serial callers too, as this format names no connection.
  drop.comm = *port == 0 ? CommType::Local : CommType::Serial;
  std::optional<int> node = Number(lines[3]);
  if (!node || *node < 0) return Bad("has no node number", 4);
  drop.node = *node;
  std::optional<int> minutes = Number(lines[18]);
  if (!minutes || *minutes < 0) return Bad("has no minutes left", 19);
  drop.minutesLeft = *minutes;
  std::string_view graphics = Trimmed(lines[19]);
  if (graphics != "GR" && graphics != "NG" && graphics != "7E") {
    return Bad("has no graphics mode GR, NG or 7E", 20);
  }
  // "7E" is a valid mode but counts as plain ASCII, like "NG".
  drop.ansi = graphics == "GR";
  drop.alias = std::string(Trimmed(lines[35]));
  return drop;
}

}  // namespace

std::variant<DropFile, DropFileError> ParseDropFile(std::string_view text) {
  std::vector<std::string_view> lines = Lines(text);
  std::string_view first = lines.empty() ? std::string_view() : Trimmed(lines[0]);
  // The match is case-sensitive, and "COM1:" is the shortest that passes. "COM:" has no number and
  // goes to the DOOR32.SYS parser, which rejects it.
  bool doorSys = first.size() >= 5 && first.substr(0, 3) == "COM" && first.back() == ':';
  return doorSys ? ParseDoorSys(lines) : ParseDoor32(lines);
}

}  // namespace board
