/*
 * Saves rectangles of the text screen, spoils video memory and checks what a restore brings back.
 * SaveRect hands out a copy whose spans are last minus first and whose cells are character and
 * attribute pairs. RestoreRect with true also gives the copy up; with false the caller keeps it
 * and must call FreeRect.
 */
#include "screen/rect_store.h"

#include <gtest/gtest.h>

#include "support/headless_fixture.h"

namespace screen {
namespace {

class RectStoreTest : public support::HeadlessTest {
 protected:
  // A screen where every cell differs from every other.
  void FillPattern(std::uint8_t salt) {
    for (int i = 0; i < kVideoBytes; ++i) {
      // Adding i >> 8 keeps the pattern from repeating every 256 bytes: with salt 3, offset 0
      // holds 3 and offset 256 holds 4.
      console.machine().video[i] = static_cast<std::uint8_t>(i * 7 + salt + (i >> 8));
    }
  }
  void Scribble() {
    for (auto& b : console.machine().video) b = 0xEE;
  }
};

TEST_F(RectStoreTest, OneCellSavesTwoBytesAndRestoresThatCell) {
  PutCell(40, 12, 'k', 0x5A);
  SavedRect* saved = nullptr;
  SaveRect(40, 12, 40, 12, saved);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->SpanX, 0);
  EXPECT_EQ(saved->SpanY, 0);
  EXPECT_EQ(saved->Cells[0], 'k');
  EXPECT_EQ(saved->Cells[1], 0x5A);
  PutCell(40, 12, 'z', 0x01);
  PutCell(41, 12, 'z', 0x01);
  RestoreRect(saved, true);
  EXPECT_EQ(CharAt(40, 12), 'k');
  EXPECT_EQ(AttrAt(40, 12), 0x5A);
  EXPECT_EQ(CharAt(41, 12), 'z') << "the neighbour is not part of the copy";
}

TEST_F(RectStoreTest, WholeScreenComesBackIdentical) {
  FillPattern(3);
  auto original = console.machine().video;
  SavedRect* saved = nullptr;
  SaveRect(1, 1, 80, 25, saved);
  EXPECT_EQ(saved->SpanX, 79);
  EXPECT_EQ(saved->SpanY, 24);
  Scribble();
  RestoreRect(saved, true);
  EXPECT_EQ(console.machine().video, original);
}

TEST_F(RectStoreTest, CellsLieRowByRowAndNothingOutsideChanges) {
  FillPattern(9);
  SavedRect* saved = nullptr;
  SaveRect(10, 5, 14, 7, saved);
  // Row 6, column 12 is the 5 + 2 + 1 = 8th cell of the copy.
  EXPECT_EQ(saved->Cells[14], CharAt(12, 6));
  // A cell takes two bytes, so the eighth one has its character at 14 and its attribute at 15.
  EXPECT_EQ(saved->Cells[15], AttrAt(12, 6));
  auto inside = console.machine().video;
  Scribble();
  auto scribbled = console.machine().video;
  RestoreRect(saved, true);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      bool in = column >= 10 && column <= 14 && row >= 5 && row <= 7;
      const auto& expect = in ? inside : scribbled;
      ASSERT_EQ(CharAt(column, row), expect[CellOffset(column, row)]) << column << "," << row;
      ASSERT_EQ(AttrAt(column, row), expect[CellOffset(column, row) + 1]) << column << "," << row;
    }
  }
}

TEST_F(RectStoreTest, RestoreWithoutFreeCanBeRepeated) {
  FillPattern(1);
  auto original = console.machine().video;
  SavedRect* saved = nullptr;
  SaveRect(3, 16, 11, 24, saved);
  Scribble();
  RestoreRect(saved, false);
  auto once = console.machine().video;
  Scribble();
  RestoreRect(saved, false);
  EXPECT_EQ(console.machine().video, once);
  // Two equal restores could both be wrong, so one corner is also compared with the pattern.
  EXPECT_EQ(CharAt(3, 16), original[CellOffset(3, 16)]);
  FreeRect(saved);
}

TEST_F(RectStoreTest, UsesTheRectangleStoresOwnSegment) {
  PutCell(1, 1, 'm', 0x07);
  console.machine().equipment = kEquipmentMono;
  // SelectVideoBuffer is not called again, so only the rectangle store changes segment here.
  SelectRectVideoBuffer();
  EXPECT_EQ(RectVideoSegment, kMonoSegment);
  SavedRect* saved = nullptr;
  SaveRect(1, 1, 1, 1, saved);
  EXPECT_EQ(saved->Cells[0], 'm');
  FreeRect(saved);
}

}  // namespace
}  // namespace screen
