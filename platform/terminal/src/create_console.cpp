#include "terminal/create_console.h"

#include <langinfo.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "terminal/detect_caps.h"
#include "terminal/terminal_console.h"
#include "terminal/terminfo.h"

namespace terminal {
namespace {

const char* GetEnvironment(const char* name) {
  return std::getenv(name);
}

}  // namespace

std::unique_ptr<screen::Console> CreateConsole(std::string* whyNot) {
  auto fail = [whyNot](std::string reason) -> std::unique_ptr<screen::Console> {
    if (whyNot != nullptr) *whyNot = std::move(reason);
    return nullptr;
  };
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    return fail("needs an interactive terminal");
  }
  // Everything is drawn by placing the cursor: a terminal that cannot do
  // that (or that nothing is known of) would show a jumble.
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    return fail("needs a terminal that can place the cursor, and TERM is not set");
  }
  std::optional<TerminfoFacts> terminfo = ReadTerminfo(term, GetEnvironment);
  if (!terminfo) {
    return fail(std::string("needs a terminal that can place the cursor, and TERM=") + term +
                " has no terminfo entry");
  }
  if (!terminfo->cursorAddressing) {
    return fail(std::string("needs a terminal that can place the cursor, which TERM=") + term +
                " cannot");
  }
  TerminalSetup setup;
  setup.inFd = STDIN_FILENO;
  setup.outFd = STDOUT_FILENO;
  if (tcgetattr(setup.inFd, &setup.original) != 0) {
    return fail(std::string("cannot read the terminal's mode: ") + std::strerror(errno));
  }
  // The user's locale only tells what the terminal shows; the program itself
  // keeps the C locale, so that no character class depends on it.
  std::string previous = std::setlocale(LC_CTYPE, nullptr);
  std::setlocale(LC_CTYPE, "");
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, previous.c_str());
  setup.caps = DetectCaps(GetEnvironment, terminfo, utf8);
  setup.cursorShapes = KnowsCursorShapes(GetEnvironment);
  auto backend = std::make_unique<TerminalBackend>(setup);
  return std::make_unique<screen::Console>(std::move(backend), MachineOf(setup));
}

}  // namespace terminal
