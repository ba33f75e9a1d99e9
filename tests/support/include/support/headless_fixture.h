#pragma once

// The fixture of every test that runs on the headless console: a fresh
// console bound as the machine's display, in text mode 3 (every cell a space
// in 07h), with the screen services drawing to its video memory, and the
// cells read back by column and row (1-based).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "screen/headless_console.h"
#include "screen/machine.h"
#include "screen/screen_primitives.h"

namespace support {

using Video = std::array<std::uint8_t, screen::kVideoBytes>;

// The characters of columns first..last of a row of any copy of video memory
// (a recorded frame, a saved screen).
inline std::string VideoText(const Video& video, int first, int last, int row) {
  std::string text;
  for (int c = first; c <= last; ++c) text += static_cast<char>(video[screen::CellOffset(c, row)]);
  return text;
}

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console.SetTextMode(3);
    screen::SelectVideoBuffer();
    screen::SelectRectVideoBuffer();
  }

  std::uint8_t CharAt(int column, int row) const {
    return Screen()[screen::CellOffset(column, row)];
  }
  std::uint8_t AttrAt(int column, int row) const {
    return Screen()[screen::CellOffset(column, row) + 1];
  }
  // The characters of columns first..last of a row.
  std::string TextAt(int first, int last, int row) const {
    return VideoText(Screen(), first, last, row);
  }
  // The 80 characters of a row, for comparing whole rows at once.
  std::string RowChars(int row) const { return TextAt(1, screen::kColumns, row); }
  const Video& Screen() const { return console.machine().video; }

  screen::HeadlessConsole console;
  screen::ConsoleBinding binding{console};
};

}  // namespace support
