#include "pc_key_check.h"

#include <array>
#include <cstdint>

namespace bytestream_fuzz {
namespace {

// The scan codes of the keys a terminal can send, with and without Shift,
// Ctrl and Alt, as the PC's BIOS reports them.
constexpr std::array<bool, 256> kPcScanCodes = [] {
  std::array<bool, 256> known{};
  auto mark = [&known](int from, int to) {
    for (int code = from; code <= to; ++code) known[code] = true;
  };
  mark(1, 1);      // Alt-Esc
  mark(3, 3);      // Ctrl-@, the NUL key
  mark(14, 14);    // Alt-Backspace
  mark(15, 15);    // Shift-Tab
  mark(16, 27);    // Alt-Q to Alt-P, Alt-[, Alt-]
  mark(28, 28);    // Alt-Enter
  mark(30, 41);    // Alt-A to Alt-L, Alt-;, Alt-', Alt-`
  mark(43, 53);    // Alt-\, Alt-Z to Alt-M, Alt-,, Alt-., Alt-/
  mark(59, 68);    // F1 to F10
  mark(71, 73);    // Home, Up, PgUp
  mark(75, 75);    // Left
  mark(77, 77);    // Right
  mark(79, 83);    // End, Down, PgDn, Ins, Del
  mark(84, 93);    // Shift-F1 to Shift-F10
  mark(94, 103);   // Ctrl-F1 to Ctrl-F10
  mark(104, 113);  // Alt-F1 to Alt-F10
  mark(115, 119);  // Ctrl-Left, Ctrl-Right, Ctrl-End, Ctrl-PgDn, Ctrl-Home
  mark(120, 131);  // Alt-1 to Alt-0, Alt--, Alt-=
  mark(132, 132);  // Ctrl-PgUp
  mark(133, 134);  // F11, F12
  mark(135, 140);  // Shift-, Ctrl-, Alt-F11 and F12
  mark(141, 141);  // Ctrl-Up
  mark(145, 147);  // Ctrl-Down, Ctrl-Ins, Ctrl-Del
  mark(148, 148);  // Ctrl-Tab
  mark(151, 153);  // Alt-Home, Alt-Up, Alt-PgUp
  mark(155, 155);  // Alt-Left
  mark(157, 157);  // Alt-Right
  mark(159, 163);  // Alt-End, Alt-Down, Alt-PgDn, Alt-Ins, Alt-Del
  mark(165, 165);  // Alt-Tab
  return known;
}();

}  // namespace

std::optional<std::string> InvalidPcKey(std::string_view keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != '\0') continue;
    if (i + 1 == keys.size()) {
      return "key " + std::to_string(i) + ": 0 without its scan code";
    }
    auto code = static_cast<std::uint8_t>(keys[++i]);
    if (!kPcScanCodes[code]) {
      return "key " + std::to_string(i - 1) + ": 0 then " + std::to_string(code) +
             ", no PC key has that scan code";
    }
  }
  return std::nullopt;
}

}  // namespace bytestream_fuzz
