#pragma once

// The drop file a board writes for a door: who is calling and how. Pure:
// the file's text in, its fields or what is wrong with it out.
//
// DOOR32.SYS, one field a line: 1 comm type (0 local, 1 serial, 2 telnet),
// 2 the connection's handle (-1: standard input and output), 3 baud, 4 the
// board's software, 5 user record, 6 real name, 7 alias, 8 security level,
// 9 minutes left, 10 emulation (0 ASCII, 1 ANSI, 2 Avatar, 3 RIP, 4 Max
// Graphics), 11 node.
// DOOR.SYS (52 lines) where a board writes only that: 1 "COMn:" (COM0: a
// local caller), 4 node, 19 minutes left, 20 graphics ("GR" ANSI, "NG"
// ASCII), 36 alias; the connection is always standard input and output.

#include <string>
#include <string_view>
#include <variant>

namespace board {

enum class CommType { Local = 0, Serial = 1, Telnet = 2 };

struct DropFile {
  CommType comm = CommType::Local;
  int handle = -1;  // -1: standard input and output
  std::string alias;
  int minutesLeft = 0;
  bool ansi = true;  // false: the caller's terminal shows plain ASCII only
  int node = 0;
};

// What is wrong with a drop file, in words that follow "the drop file ".
struct DropFileError {
  std::string what;
};

// DOOR.SYS when its first line names a COM port, else DOOR32.SYS.
std::variant<DropFile, DropFileError> ParseDropFile(std::string_view text);

}  // namespace board
