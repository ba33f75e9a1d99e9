#include "terminal/palette_probe.h"

namespace terminal {

void PaletteProbe::Take(const bytestream::TerminalAnswer& answer) {
  if (verdict_ != Verdict::Waiting) return;
  switch (answer.kind) {
    case bytestream::TerminalAnswer::Kind::PaletteColour:
      if (answer.index == 0) colourAnswered_ = true;
      break;
    case bytestream::TerminalAnswer::Kind::DeviceAttributes:
      verdict_ = colourAnswered_ ? Verdict::Redefinable : Verdict::Fixed;
      break;
    case bytestream::TerminalAnswer::Kind::CursorPosition:
      break;
  }
}

}  // namespace terminal
