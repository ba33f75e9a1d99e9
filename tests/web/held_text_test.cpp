// A paste the page holds reaches the program as its type-ahead buffer
// drains: in order, whole, and never all at once.

#include <gtest/gtest.h>

#include <string>

#include "fake_page.h"
#include "screen/key_queue.h"
#include "web/key_events.h"
#include "web/memory_folder.h"
#include "web/web_console.h"

namespace web {
namespace {

std::u32string BigPaste() {
  std::u32string text;
  // Line ends of every kind, and CR LFs that fall on every offset of a take.
  for (int i = 0; text.size() < (1u << 20); ++i) {
    text += U"J\u00f6rg \u00e9";
    text += std::u32string(static_cast<std::size_t>(i % 300), U'x');
    text += i % 3 == 0 ? U"\r\n" : (i % 3 == 1 ? U"\r" : U"\n");
  }
  return text;
}

TEST(HeldTextTest, AMebibytePasteArrivesWholeAndInOrderAsTheBufferDrains) {
  ResetThePage();
  MemoryFolder folder;
  WebBackend backend(nullptr, folder);
  const std::u32string paste = BigPaste();
  ThePage().heldText = paste;
  const std::string expected = PcKeysOfText(paste);

  screen::KeyQueue queue;
  std::string arrived;
  std::size_t reads = 0;
  while (arrived.size() < expected.size() && reads < 10000) {
    ASSERT_TRUE(backend.Read(queue));
    ++reads;
    // The program takes some keys between reads, as it does while it runs.
    for (int i = 0; i < 5000 && !queue.empty(); ++i) {
      arrived += static_cast<char>(queue.front());
      queue.pop_front();
    }
    // The rest stays with the page: beyond what the program took (at most
    // two code points a key), only the buffer and the backend's own
    // buffer's worth and one take have crossed over.
    const std::size_t taken = paste.size() - ThePage().heldText.size();
    EXPECT_LE(taken, 2 * arrived.size() + 2 * screen::kTypeAheadBytes + 256)
        << "after read " << reads;
  }
  while (!queue.empty()) {
    arrived += static_cast<char>(queue.front());
    queue.pop_front();
  }
  EXPECT_TRUE(ThePage().heldText.empty());
  EXPECT_GT(reads, paste.size() / screen::kTypeAheadBytes) << "taken a buffer at a time";
  ASSERT_EQ(arrived.size(), expected.size());
  EXPECT_TRUE(arrived == expected) << "the keys differ from the paste's";
}

TEST(HeldTextTest, NothingIsTakenWhileTheBufferIsFull) {
  ResetThePage();
  MemoryFolder folder;
  WebBackend backend(nullptr, folder);
  ThePage().heldText = std::u32string(3 * screen::kTypeAheadBytes, U'a');
  screen::KeyQueue queue;
  ASSERT_TRUE(backend.Read(queue));
  EXPECT_EQ(queue.room(), 0u);
  const std::size_t held = ThePage().heldText.size();
  const std::size_t takes = ThePage().textTaken.size();
  ASSERT_TRUE(backend.Read(queue));
  EXPECT_EQ(ThePage().heldText.size(), held);
  EXPECT_EQ(ThePage().textTaken.size(), takes);
}

}  // namespace
}  // namespace web
