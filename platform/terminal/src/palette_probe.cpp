#include "terminal/palette_probe.h"

#include "bytestream/colour_mapping.h"

namespace terminal {
namespace {

using bytestream::TerminalAnswer;

constexpr std::string_view kAttributesQuestion = "\x1b[c";
// Longer than any colour a terminal answers with ("rgb:ffff/ffff/ffff"):
// not put back, reset instead.
constexpr std::size_t kLongestColour = 32;

// A shade the eye cannot tell from `colour` that a terminal still cannot
// mistake for it: the lowest bit of each channel flipped.
screen::Rgb8 OffShade(screen::Rgb8 colour) {
  return {static_cast<std::uint8_t>(colour.red ^ 1), static_cast<std::uint8_t>(colour.green ^ 1),
          static_cast<std::uint8_t>(colour.blue ^ 1)};
}

}  // namespace

std::string PaletteProbe::Questions() {
  // One query a string: some terminals answer only the first of several.
  std::string questions;
  for (int entry = 0; entry < 16; ++entry) {
    questions += "\x1b]4;";
    questions += std::to_string(entry);
    questions += ";?\x1b\\";
  }
  questions += kAttributesQuestion;
  return questions;
}

std::string PaletteProbe::Take(const TerminalAnswer& answer) {
  if (stage_ == Stage::Done) return {};
  if (answer.kind == TerminalAnswer::Kind::PaletteColour) {
    if (answer.index < 0 || answer.index >= 16) return {};
    if (stage_ == Stage::Asking && answer.text.size() <= kLongestColour) {
      answered_[answer.index] = answer.text;
    } else if (stage_ == Stage::Testing && answer.index == 0) {
      testAnswer_ = bytestream::AnsweredColour(answer.text);
    }
    return {};
  }
  if (answer.kind != TerminalAnswer::Kind::DeviceAttributes) return {};
  if (stage_ == Stage::Testing) {
    stage_ = Stage::Done;
    verdict_ = testAnswer_ && *testAnswer_ == *testColour_ ? Verdict::Redefinable : Verdict::Fixed;
    return {};
  }
  std::optional<screen::Rgb8> own = bytestream::AnsweredColour(answered_[0]);
  if (!own) {
    stage_ = Stage::Done;
    verdict_ = Verdict::Fixed;
    return {};
  }
  PrepareGiveBack();
  stage_ = Stage::Testing;
  testColour_ = OffShade(*own);
  std::string test(bytestream::kPaletteStringStart);
  bytestream::AppendPaletteEntry(test, 0, *testColour_);
  test += bytestream::kPaletteStringEnd;
  test += "\x1b]4;0;?\x1b\\";
  test += kAttributesQuestion;
  return test;
}

void PaletteProbe::PrepareGiveBack() {
  std::string set, reset;
  for (int entry = 0; entry < 16; ++entry) {
    std::string& to = answered_[entry].empty() ? reset : set;
    to += ';';
    to += std::to_string(entry);
    if (!answered_[entry].empty()) to += ';' + answered_[entry];
  }
  giveBack_.clear();
  if (!set.empty()) {
    giveBack_ += bytestream::kPaletteStringStart;
    giveBack_ += set;
    giveBack_ += bytestream::kPaletteStringEnd;
  }
  if (!reset.empty()) giveBack_ += "\x1b]104" + reset + "\x1b\\";
}

}  // namespace terminal
