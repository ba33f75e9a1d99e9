#pragma once

// The keys a byte-stream backend has decoded that wait for room in the
// type-ahead buffer. The stream is read again only once every key decoded
// before has found room, so what the buffer cannot take stays at the source
// (a tty's or a socket's flow control holds it) and nothing is lost.

#include <cstddef>
#include <functional>
#include <string>

#include "screen/key_queue.h"

namespace bytestream {

class KeyBacklog {
 public:
  // Where the decoder appends the keys it decodes (those moved already are
  // gone from the front once all of it has moved).
  std::string& bytes() { return keys_; }
  bool empty() const { return keys_.empty(); }

  // Moves the keys, in order, while `keys` has room.
  void MoveInto(screen::KeyQueue& keys);
  // Moves the keys, and while all of them found room and there is room for
  // more, reads the stream (`readMore` appends to bytes(); false when the
  // stream has nothing more now) and moves again.
  void Fill(screen::KeyQueue& keys, const std::function<bool()>& readMore);

 private:
  std::string keys_;
  std::size_t at_ = 0;  // the first key not yet moved
};

}  // namespace bytestream
