#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "screen/headless_console.h"
#include "screen/screen_primitives.h"

namespace toolkit {

// A fresh headless console bound as the display, in text mode 3 (every cell
// a space in 07h).
class ToolkitTest : public ::testing::Test {
 protected:
  using Video = std::array<std::uint8_t, screen::kVideoBytes>;

  void SetUp() override {
    console.SetTextMode(3);
    screen::SelectVideoBuffer();
    screen::SelectRectVideoBuffer();
  }

  std::uint8_t CharAt(int column, int row) const {
    return console.machine().video[screen::CellOffset(column, row)];
  }
  std::uint8_t AttrAt(int column, int row) const {
    return console.machine().video[screen::CellOffset(column, row) + 1];
  }
  // The 80 characters of a row, for comparing whole rows at once.
  std::string RowChars(int row) const {
    std::string chars;
    for (int column = 1; column <= screen::kColumns; ++column) {
      chars.push_back(static_cast<char>(CharAt(column, row)));
    }
    return chars;
  }
  const Video& Screen() const { return console.machine().video; }

  // Every cell different from its neighbours, so that a restore, a cell
  // left alone or a cell overwritten shows.
  void FillWithPattern() {
    for (int row = 1; row <= screen::kRows; ++row) {
      for (int column = 1; column <= screen::kColumns; ++column) {
        Video& video = console.machine().video;
        video[screen::CellOffset(column, row)] =
            static_cast<std::uint8_t>('a' + (column + row) % 26);
        video[screen::CellOffset(column, row) + 1] = static_cast<std::uint8_t>(0x10 + row % 7);
      }
    }
  }

  screen::HeadlessConsole console;
  screen::ConsoleBinding binding{console};
};

// A text of n distinct-looking characters "ABC...ZABC...".
inline std::string Letters(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text.push_back(static_cast<char>('A' + i % 26));
  return text;
}

}  // namespace toolkit
