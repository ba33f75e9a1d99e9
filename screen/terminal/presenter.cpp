/*
 * Keeps the last image given to Frame, with a flag that Frame sets and Invalidate clears.
 */
#include "terminal/presenter.h"

namespace terminal {

Presenter::Presenter(TerminalCaps caps) : caps_(caps) {}

std::string Presenter::Frame(const ScreenImage& next) {
  shown_ = next;
  valid_ = true;
  return {};
}

void Presenter::Invalidate() { valid_ = false; }

std::string Presenter::SizeNotice(int, int) { return {}; }

}  // namespace terminal
