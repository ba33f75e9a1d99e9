/*
 * Holds key bytes until a bounded key queue has room, then passes them on in order.
 */
#include "bytestream/key_backlog.h"

namespace bytestream {

void KeyBacklog::MoveInto(screen::KeyQueue& keys) {
  while (at_ < keys_.size() && keys.room() > 0) {
    keys.push_back(static_cast<std::uint8_t>(keys_[at_++]));
  }
  if (at_ == keys_.size()) {
    keys_.clear();
    at_ = 0;
  }
}

void KeyBacklog::Fill(screen::KeyQueue& keys, const std::function<bool()>& readMore) {
  MoveInto(keys);
  while (keys_.empty() && keys.room() > 0) {
    bool more = readMore();
    MoveInto(keys);
    // Checked after the move, so the last read's bytes still go out.
    if (!more) break;
  }
}

}  // namespace bytestream
