/*
 * Turns a request into a console for one caller, or into an exit code and the reason why there is
 * none. A request with a drop file takes the door path, where the board's file names the
 * connection and the minutes left; one without negotiates telnet on the connection itself. Both
 * paths fill a BoardSetup and meet in Start, which makes the session folder before the backend
 * takes over the caller's screen, so a refusal or a failed folder comes back with no backend
 * built.
 */
#include "board/create_board_console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <utility>

#include "board/board_backend.h"
#include "board/drop_file.h"

namespace board {
namespace {

constexpr screen::Nanos kMinute = 60'000'000'000;
// A client answers the negotiation at once; a plain one never does.
constexpr screen::Nanos kNegotiationWait = 1'000'000'000;
// A drop file is a few hundred bytes; anything far larger is not one.
constexpr std::streamsize kDropFileLimit = 64 * 1024;

// The backend's PutBack writes this when the process ended with code 0 and no signal, and leaves
// it out after any other end.
constexpr std::string_view kFarewell =
    "\r\n\r\nvorlaine: your marked forms have reached the group. Thank you for calling.\r\n";
constexpr std::string_view kNeedsAnsi =
    "vorlaine: the application forms need an ANSI terminal; please call again with ANSI on.\r\n";

BoardConsole Refused(int code, std::string why) {
  BoardConsole result;
  result.exitCode = code;
  result.whyNot = std::move(why);
  return result;
}

// "<label>-<UTC time>.XXXXXX" under `outputFolder`, private to the session.
std::string MakeSessionFolder(const std::string& outputFolder, const std::string& label,
                              std::string* whyNot) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  std::string path = outputFolder + "/" + label + "-" + stamp + ".XXXXXX";
  // mkdtemp replaces the six X in place, so it needs the string's own buffer, and `path` then
  // holds the real name. Two sessions with one label in the same second still get different
  // folders.
  if (mkdtemp(path.data()) == nullptr) {
    *whyNot = "cannot make a session folder in '" + outputFolder + "': " + std::strerror(errno);
    return {};
  }
  return path;
}

BoardConsole Start(BoardSetup setup, Telnet telnet, std::string_view early,
                   const std::string& outputFolder, const std::string& label) {
  BoardConsole result;
  result.formFolder = MakeSessionFolder(outputFolder, label, &result.whyNot);
  if (result.formFolder.empty()) {
    result.exitCode = 73;  // EX_CANTCREAT
    return result;
  }
  setup.farewell = kFarewell;
  setup.sessionFolder = result.formFolder;
  // The constructor copies `setup`, takes over the screen and decodes `early` at once, so the
  // farewell and the session folder have to be set before this line.
  auto backend = std::make_unique<BoardBackend>(setup, std::move(telnet), early);
  result.console = std::make_unique<screen::Console>(std::move(backend), screen::MachineConfig{});
  return result;
}

bool IsSocket(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

BoardConsole Door(const BoardRequest& request) {
  std::ifstream in(request.dropFile, std::ios::binary);
  if (!in) {
    return Refused(kBadDropFileExitCode,
                   "cannot read the drop file '" + request.dropFile + "': " + std::strerror(errno));
  }
  std::string text(static_cast<std::size_t>(kDropFileLimit), '\0');
  in.read(text.data(), kDropFileLimit);
  // A file shorter than the limit leaves zeros at the end of the buffer, and gcount cuts them off.
  // Of a longer file the first 64 KiB are parsed.
  text.resize(static_cast<std::size_t>(in.gcount()));
  std::variant<DropFile, DropFileError> parsed = ParseDropFile(text);
  if (auto* error = std::get_if<DropFileError>(&parsed)) {
    return Refused(kBadDropFileExitCode, "the drop file '" + request.dropFile + "' " + error->what);
  }
  const DropFile& drop = std::get<DropFile>(parsed);
  BoardSetup setup;
  if (drop.handle >= 0) {
    // The number comes from a file, so it may name a closed descriptor, where fstat fails, or a
    // plain file. Both are refused before anything is written to it.
    if (!IsSocket(drop.handle)) {
      return Refused(kBadDropFileExitCode, "the drop file '" + request.dropFile +
                                               "' names handle " + std::to_string(drop.handle) +
                                               ", which is not a socket");
    }
    setup.inFd = setup.outFd = drop.handle;
  }
  // A board that speaks telnet with its caller has negotiated already; the
  // caller's commands still come, and a 255 still needs doubling.
  setup.telnet = drop.comm == CommType::Telnet;
  // This comes after the handle is settled, so the notice goes out on the caller's own connection.
  // write() may take only a part, hence the loop; a failure gives up the rest. The exit code is 0
  // with an empty reason.
  if (!drop.ansi) {
    std::string line;
    if (setup.telnet) {
      Telnet::Escape(kNeedsAnsi, line);
    } else {
      line = kNeedsAnsi;
    }
    for (std::size_t at = 0; at < line.size();) {
      ssize_t n = write(setup.outFd, line.data() + at, line.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    return Refused(0, "");
  }
  setup.caps = {.cp437 = true, .boardSubset = true};
  setup.timeLimit = drop.minutesLeft * kMinute;
  return Start(setup, Telnet(false), {}, request.outputFolder, "node" + std::to_string(drop.node));
}

BoardConsole TelnetCaller(const BoardRequest& request) {
  BoardSetup setup;
  setup.telnet = true;
  if (request.idleMinutes > 0) setup.idleLimit = request.idleMinutes * kMinute;
  Telnet telnet(true);
  TelnetOutput out;
  OpenTelnet(setup.inFd, setup.outFd, telnet, kNegotiationWait, out);
  if (out.size) setup.size = *out.size;
  // A caller that told no type counts as code page 437. "XTERM-256COLOR" is matched in lower case
  // by its prefix and gets UTF-8, while "ANSI" matches no prefix and gets 437.
  bool utf8 = out.terminalType && TerminalTypeSpeaksUtf8(*out.terminalType);
  setup.caps = {.utf8 = utf8, .cp437 = !utf8, .boardSubset = true};
  // The same Telnet moves on into the session, with its option states and any command cut short.
  // Keys typed during the negotiation are in `out.data` and go along as early input.
  return Start(setup, std::move(telnet), out.data, request.outputFolder, "telnet");
}

}  // namespace

BoardConsole CreateBoardConsole(const BoardRequest& request) {
  return request.dropFile.empty() ? TelnetCaller(request) : Door(request);
}

}  // namespace board
