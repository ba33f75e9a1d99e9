#pragma once

// The BIOS type-ahead buffer, grown to hold a paste: a ring of key bytes
// with a fixed bound. When it is full the console stops taking input from
// its backend, so what is typed beyond it waits at the source (the
// terminal's own flow control holds it) and nothing is lost.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace screen {

// Any form holds at most 19 fields of 255 characters (under 5 KB); this is
// several of those, and small enough that a flood costs nothing.
inline constexpr std::size_t kTypeAheadBytes = 32 * 1024;

class KeyQueue {
 public:
  KeyQueue() : ring_(kTypeAheadBytes) {}

  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  // How many more bytes fit.
  std::size_t room() const { return ring_.size() - count_; }

  std::uint8_t front() const {
    assert(count_ > 0);
    return ring_[head_];
  }
  void pop_front() {
    assert(count_ > 0);
    head_ = (head_ + 1) % ring_.size();
    --count_;
  }
  // Only while there is room: the bound is the caller's to respect.
  void push_back(std::uint8_t key) {
    assert(count_ < ring_.size());
    if (count_ == ring_.size()) return;
    ring_[(head_ + count_) % ring_.size()] = key;
    ++count_;
  }
  void clear() { head_ = count_ = 0; }

 private:
  std::vector<std::uint8_t> ring_;  // allocated once, never grows
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

}  // namespace screen
