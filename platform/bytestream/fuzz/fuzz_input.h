#pragma once

// Reads a fuzz input as a little program: numbers and byte runs taken from
// the front. Past the end every read gives zeros, so any input, however
// short, is a complete run.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bytestream_fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }

  std::uint8_t Byte() { return empty() ? 0 : data_[at_++]; }

  std::uint16_t Word() {
    std::uint16_t high = Byte();
    return static_cast<std::uint16_t>(high << 8 | Byte());
  }

  // A number in low..high (inclusive), from one byte; a range of more than
  // 256 values takes two bytes.
  int Number(int low, int high) {
    unsigned span = static_cast<unsigned>(high - low) + 1;
    unsigned raw = span > 256 ? Word() : Byte();
    return low + static_cast<int>(raw % span);
  }

  // Up to `n` bytes, fewer at the end of the input.
  std::string_view Bytes(std::size_t n) {
    std::size_t left = empty() ? 0 : size_ - at_;
    if (n > left) n = left;
    std::string_view run(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return run;
  }

  std::string_view Rest() { return Bytes(size_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace bytestream_fuzz
