#pragma once

// Finds out, without guessing, whether the terminal lets the program
// redefine its 16 indexed colours: it is asked for colour 0 (OSC 4 query)
// and then for its primary device attributes, which every terminal
// answers. Terminals answer in order, so an answer to the first before the
// answer to the second means yes; the second alone means no.
//
// Nothing waits for the verdict: the program draws in explicit colours
// until it comes.

#include <string_view>

#include "bytestream/terminal_answer.h"

namespace terminal {

class PaletteProbe {
 public:
  enum class Verdict { Waiting, Redefinable, Fixed };

  // The two questions, in the order they must be sent.
  static constexpr std::string_view kQuestions = "\x1b]4;0;?\x1b\\\x1b[c";

  // Takes every answer the terminal sends; the ones that are not about the
  // probe, and any after the verdict, change nothing.
  void Take(const bytestream::TerminalAnswer& answer);

  Verdict verdict() const { return verdict_; }

 private:
  Verdict verdict_ = Verdict::Waiting;
  bool colourAnswered_ = false;
};

}  // namespace terminal
