#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace screen {

// A length-prefixed string of code page 437 bytes with a capacity of 255.
// Storing a longer text keeps its first 255 characters; appending to a full
// string drops the character.
class PString {
 public:
  static constexpr std::size_t kCapacity = 255;

  constexpr PString() = default;
  constexpr PString(const char* text) : PString(std::string_view(text)) {}  // NOLINT: literals
  constexpr PString(std::string_view text) {                                // NOLINT
    Assign(text);
  }

  constexpr void Assign(std::string_view text) {
    length_ = 0;
    Append(text);
  }
  constexpr void Append(char c) {
    if (length_ < kCapacity) chars_[length_++] = c;
  }
  constexpr void Append(std::string_view text) {
    for (char c : text) Append(c);
  }
  // Keeps the first n characters; n at or beyond the length changes nothing.
  constexpr void Truncate(std::size_t n) {
    if (n < length_) length_ = static_cast<std::uint8_t>(n);
  }

  constexpr std::size_t size() const { return length_; }
  constexpr bool empty() const { return length_ == 0; }
  // 0-based access; the characters are bytes.
  constexpr char operator[](std::size_t i) const { return chars_[i]; }
  constexpr char& operator[](std::size_t i) { return chars_[i]; }
  constexpr std::uint8_t Byte(std::size_t i) const { return static_cast<std::uint8_t>(chars_[i]); }
  constexpr std::string_view view() const { return {chars_.data(), length_}; }
  std::string str() const { return std::string(view()); }

  friend constexpr bool operator==(const PString& a, const PString& b) {
    return a.view() == b.view();
  }

 private:
  std::uint8_t length_ = 0;
  std::array<char, kCapacity> chars_{};
};

}  // namespace screen
