/*
 * Runs the tested program on a pseudo-terminal and keeps an emulated screen in step with what it
 * writes. Output is read while the session pumps the child: the handler set in the constructor
 * joins split characters and feeds the emulator, whose answers may be typed back to the program.
 * The waiting calls therefore pump in a loop and look at the screen between rounds, because the
 * emulator learns nothing new from the program unless someone pumps. The free functions at the end
 * turn such waits into test assertions that say what was seen instead.
 */
#include "support/app_session.h"

#include <signal.h>
#include <sys/wait.h>

namespace support {
namespace {

PtyChildOptions ProgramRun(const RunOptions& options) {
  std::vector<std::string> argv = {options.program.empty() ? std::string(APPGEN_PATH)
                                                           : options.program.string()};
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  return {.argv = argv,
          .workDir = options.workDir,
          .stderrFile = options.stderrFile,
          .columns = options.columns,
          .rows = options.rows,
          .unprivileged = options.unprivileged,
          .environment = options.environment,
          .beforeExec = options.beforeExec};
}

// The length of `bytes` without a UTF-8 sequence cut off at its end.
std::size_t CompleteUtf8Length(std::string_view bytes) {
  // Three bytes back is far enough, since a cut sequence has at most three of its four bytes. For
  // 41 E2 94 the loop passes over 94, finds E2 at back = 2, which needs 3 bytes, and returns 3 - 2
  // = 1, so only the 41 counts as complete.
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return length > back ? bytes.size() - back : bytes.size();
  }
  // Reached for empty input, or when the last three bytes are all continuation bytes, as at the
  // end of a complete four-byte sequence.
  return bytes.size();
}

}  // namespace

// The emulator comes first: the program's first output is fed to it.
AppSession::AppSession(const RunOptions& options)
    : vt_(options.columns, options.rows, options.terminalUtf8), child_(ProgramRun(options)) {
  child_.OnOutput([this](std::string_view bytes) {
    carry_.append(bytes);
    // A read may end in the middle of a character, so the incomplete tail stays in carry_ and is
    // completed by the next piece. The erase must follow Feed, which is given a view into carry_.
    const std::size_t whole = CompleteUtf8Length(carry_);
    vt_.Feed(std::string_view(carry_).substr(0, whole));
    carry_.erase(0, whole);
  });
  // The terminal's answers to the program's queries go back to the program.
  if (options.terminalAnswers) {
    // This runs from within Feed, so an answer is typed while the output that asked for it is
    // still being handled.
    vt_.OnReply([this](std::string_view bytes) { child_.Type(bytes); });
  }
}

AppSession::~AppSession() = default;

void AppSession::Type(std::string_view bytes) {
  child_.Type(bytes);
}

bool AppSession::TypeAll(std::string_view bytes, Clock::duration timeout) {
  return child_.TypeAll(bytes, timeout);
}

bool AppSession::TypeUndrawn(std::string_view bytes, Clock::duration timeout) {
  // As nothing is read here, the emulated screen stays as it was until the next pump.
  return child_.TypeAll(bytes, timeout, /*readOutput=*/false);
}

bool AppSession::TypeOnceRead(std::string_view piece, Clock::duration timeout) {
  const auto end = Clock::now() + timeout;
  while (child_.WaitingInput() != 0) {
    if (Clock::now() >= end) return false;
    Pump(1);
  }
  // Both phases share one deadline: if the program takes 4 of 10 seconds to read its earlier
  // input, 6 are left for typing this piece.
  return TypeAll(piece, end - Clock::now());
}

std::size_t AppSession::UnreadOutput() const {
  return child_.UnreadOutput();
}

void AppSession::Resize(int columns, int rows) {
  // The emulator takes the size first, as a terminal window does, so what
  // the program draws for the new size lands on a grid of that size.
  vt_.Resize(columns, rows);
  child_.Resize(columns, rows);
}

void AppSession::HangUp() {
  // Output that is already there must be read before the hang-up; HangUpUnread is the variant that
  // leaves it.
  Pump(0);
  child_.HangUp();
}

void AppSession::HangUpUnread() {
  child_.HangUp();
}

void AppSession::Signal(int signal) const {
  child_.Signal(signal);
}

void AppSession::Pump(int ms) {
  child_.Pump(std::chrono::milliseconds(ms));
}

bool AppSession::AwaitText(int column, int row, std::string_view utf8, Clock::duration timeout) {
  const auto end = Clock::now() + timeout;
  // Counts the bytes that are not continuation bytes, one cell per character: C3 A9 is two bytes
  // but one cell.
  const int cells = [&] {
    int n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
  }();
  for (;;) {
    Pump(10);
    // The screen is compared before the clock is checked, so even a timeout of zero gets one pump
    // and one look.
    if (Text(column, row, cells) == utf8) return true;
    if (Clock::now() >= end) return false;
  }
}

bool AppSession::AwaitCondition(const std::function<bool()>& ready, Clock::duration timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    Pump(10);
    if (ready()) return true;
    if (Clock::now() >= end) return false;
  }
}

void AppSession::Follow(Clock::duration duration) {
  const auto end = Clock::now() + duration;
  // Pump returns as soon as output comes, so one long pump would not last for the whole duration.
  do {
    Pump(5);
  } while (Clock::now() < end);
}

VTermScreenCell AppSession::Cell(int column, int row) const {
  return vt_.Cell(column, row);
}

void AppSession::FeedTerminal(std::string_view bytes) {
  // These bytes go round carry_, and a query among them is answered to the program if terminal
  // answers are on.
  vt_.Feed(bytes);
}

std::string AppSession::Text(int column, int row, int length) const {
  return vt_.Text(column, row, length);
}

std::optional<int> AppSession::AwaitEnd(Clock::duration timeout) {
  return child_.AwaitEnd(timeout);
}

::testing::AssertionResult ExitedWith(const std::optional<int>& status, int code) {
  if (!status) return ::testing::AssertionFailure() << "still running";
  if (WIFEXITED(*status) && WEXITSTATUS(*status) == code) return ::testing::AssertionSuccess();
  // By the shells' convention 127 means that the command could not be run. A caller that expects
  // 127 has already succeeded above.
  if (WIFEXITED(*status) && WEXITSTATUS(*status) == 127) {
    return ::testing::AssertionFailure() << "the program could not be started";
  }
  return ::testing::AssertionFailure() << "wait status " << *status;
}

::testing::AssertionResult Shows(AppSession& app, int column, int row, std::string_view text) {
  if (app.AwaitText(column, row, text)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "row " << row << " shows \"" << app.Text(1, row, 80) << "\"";
}

::testing::AssertionResult OpensTheRipForm(AppSession& app) {
  app.Type(std::string(kDownKey) + std::string(kDownKey) + std::string(kEnterKey));
  return Shows(app, 5, 3, "handle:");
}

::testing::AssertionResult SavesTheRipForm(AppSession& app) {
  app.Type(kEscKey);
  if (::testing::AssertionResult menu = Shows(app, 4, 19, "rip> cs"); !menu) return menu;
  // The second Esc is sent only once the menu is on the screen, so that it is meant for the menu
  // and not for the form.
  app.Type(kEscKey);
  if (::testing::AssertionResult listed = Shows(app, 23, 21, "rip_app.qel"); !listed) return listed;
  return Shows(app, 25, 23, "press space to return to operating system");
}

}  // namespace support
