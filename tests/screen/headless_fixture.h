#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "screen/headless_console.h"
#include "screen/screen_primitives.h"

namespace screen {

// A fresh headless console bound as the machine's display, in text mode 3.
class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console.SetTextMode(3);
    SelectVideoBuffer();
    SelectRectVideoBuffer();
  }

  std::uint8_t CharAt(int column, int row) const {
    return console.machine().video[CellOffset(column, row)];
  }
  std::uint8_t AttrAt(int column, int row) const {
    return console.machine().video[CellOffset(column, row) + 1];
  }

  HeadlessConsole console;
  ConsoleBinding binding{console};
};

}  // namespace screen
