#pragma once

// Bursts of random terminal input with a fixed seed, cut into pieces that a
// test types one at a time: never inside an escape sequence, so that no
// pause between two pieces can turn a sequence's ESC into the Esc key.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hardening {

// Random bytes and whole escape sequences of every kind a terminal sends
// (cursor and function keys with modifiers, Alt keys, mouse reports, focus
// events, malformed and overlong sequences), but nothing that reads as
// Enter or Esc: in the menu such a burst can only move the bar.
std::vector<std::string> MenuBurst(std::size_t bytes, std::uint32_t seed);

// Random bytes for a field being edited, without the ones that end the
// edit for good (Esc, Enter, line feeds and escape sequences): characters,
// Backspace, control keys and broken UTF-8.
std::vector<std::string> FieldBurst(std::size_t bytes, std::uint32_t seed);

// `length` characters of printable ASCII, starting with `lead`.
std::string PrintableText(const std::string& lead, std::size_t length, std::uint32_t seed);

// `text` cut into pieces of at most 4095 bytes, between the units given.
std::vector<std::string> Pieces(const std::vector<std::string>& units);

}  // namespace hardening
