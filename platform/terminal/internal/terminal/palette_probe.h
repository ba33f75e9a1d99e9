#pragma once

// Finds out, without guessing, whether the terminal lets the program
// redefine its 16 indexed colours, and what they are before it does. All
// 16 are asked for (OSC 4 queries), then the primary device attributes,
// which every terminal answers; terminals answer in order. A terminal that
// answered colour 0 first is then put to the test: colour 0 is set to a
// shade off its own, asked for again, and the attributes once more. Only a
// terminal that gives back what it was set to is redefinable; some answer
// the query but ignore the setting.
//
// Nothing waits long for the verdict: the program draws in explicit
// colours until it comes.

#include <array>
#include <optional>
#include <string>

#include "bytestream/terminal_answer.h"
#include "screen/dac_colour.h"

namespace terminal {

class PaletteProbe {
 public:
  enum class Verdict { Waiting, Redefinable, Fixed };

  // The questions to send first, in this order.
  static std::string Questions();

  // Takes every answer the terminal sends; the ones that are not about the
  // probe, and any after the verdict, change nothing. Returns what is to be
  // sent next (the test of colour 0), empty when nothing is; GiveBack is
  // ready before it goes out.
  std::string Take(const bytestream::TerminalAnswer& answer);

  Verdict verdict() const { return verdict_; }

  // Puts the 16 colours back as the terminal answered them, in one OSC 4
  // string (an entry never answered is reset by OSC 104 instead). Empty
  // until the answers are in.
  const std::string& GiveBack() const { return giveBack_; }

 private:
  enum class Stage { Asking, Testing, Done };
  void PrepareGiveBack();

  Stage stage_ = Stage::Asking;
  Verdict verdict_ = Verdict::Waiting;
  // The colours as answered, by entry.
  std::array<std::string, 16> answered_{};
  std::optional<screen::Rgb8> testColour_;
  std::optional<screen::Rgb8> testAnswer_;
  std::string giveBack_;
};

}  // namespace terminal
