#include <cstdio>
#include <cstdlib>

#include "screen/console.h"

namespace screen {
namespace {

Console* gBound = nullptr;

}  // namespace

ConsoleBinding::ConsoleBinding(Console& console) : previous_(gBound) {
  gBound = &console;
}

ConsoleBinding::~ConsoleBinding() {
  gBound = previous_;
}

Console& BoundConsole() {
  if (gBound == nullptr) {
    // A bug, in a release build too: nothing may reach a console never bound.
    std::fputs("vorlaine-appgen: a screen service was used with no console bound\n", stderr);
    std::abort();
  }
  return *gBound;
}

}  // namespace screen
