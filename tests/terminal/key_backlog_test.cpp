#include "bytestream/key_backlog.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/key_queue.h"

namespace {

std::string Drain(screen::KeyQueue& keys) {
  std::string out;
  while (!keys.empty()) {
    out += static_cast<char>(keys.front());
    keys.pop_front();
  }
  return out;
}

TEST(KeyBacklog, TheStreamIsReadOnlyOnceEveryKeyDecodedBeforeHasFoundRoom) {
  screen::KeyQueue keys;
  bytestream::KeyBacklog backlog;
  // More than the buffer takes, decoded in one read.
  const std::string read(keys.room() + 10, 'k');
  int reads = 0;
  // The stream holds the big read, then four keys, then nothing for now.
  auto readMore = [&] {
    ++reads;
    backlog.bytes() += reads == 1 ? read : "next";
    return reads == 1;
  };
  backlog.Fill(keys, readMore);
  EXPECT_EQ(reads, 1) << "read again while keys still waited";
  EXPECT_EQ(keys.room(), 0u);
  EXPECT_FALSE(backlog.empty());

  // Room for all that waits and more: the rest moves first, in order, and
  // only then is the stream read again.
  std::string moved = Drain(keys);
  backlog.Fill(keys, readMore);
  moved += Drain(keys);
  EXPECT_EQ(reads, 2);
  EXPECT_EQ(moved, read + "next");
}

TEST(KeyBacklog, AStreamWithNothingMoreEndsTheFill) {
  screen::KeyQueue keys;
  bytestream::KeyBacklog backlog;
  int reads = 0;
  backlog.Fill(keys, [&] {
    ++reads;
    backlog.bytes() += "ab";
    return false;
  });
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(Drain(keys), "ab");
  EXPECT_TRUE(backlog.empty());
}

}  // namespace
