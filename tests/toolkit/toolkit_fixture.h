#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "screen/machine.h"
#include "screen/screen_primitives.h"
#include "support/headless_fixture.h"

namespace toolkit {

// The shared headless fixture, with a screen pattern to draw over.
class ToolkitTest : public support::HeadlessTest {
 protected:
  using Video = support::Video;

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
};

// A text of n distinct-looking characters "ABC...ZABC...".
inline std::string Letters(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text.push_back(static_cast<char>('A' + i % 26));
  return text;
}

}  // namespace toolkit
