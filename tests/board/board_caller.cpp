/*
 * Plays the remote end of a connection to the program under test, which is either spawned here as
 * a child process or reached through a loopback port. Pump is the one place that reads the
 * connection: it records the raw bytes, strips and answers telnet where asked, and feeds the rest
 * to the emulator. The waiting calls loop over Pump until a deadline, except AwaitEndUnread, and
 * Send pumps too whenever its write is held up. Once set, closed_ and status_ stay set, so later
 * waits return at once.
 */
#include "board_caller.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "codepage/cp437_glyphs.h"
#include "codepage/unicode_to_cp437.h"
#include "codepage/utf8.h"

// POSIX leaves this declaration to the program; handing it to posix_spawn gives the child the
// test's own environment.
extern char** environ;

namespace boardtest {
namespace {

// TakeTelnet compares these by size: verbs below kSb stand alone, those from kWill up carry one
// option byte.
constexpr unsigned char kIac = 255, kSb = 250, kSe = 240, kWill = 251, kWont = 252, kDo = 253,
                        kDont = 254;
constexpr unsigned char kNaws = 31, kTtype = 24;

std::string Command(unsigned char verb, unsigned char option) {
  return {static_cast<char>(kIac), static_cast<char>(verb), static_cast<char>(option)};
}

}  // namespace

// Malformed UTF-8 gives an empty string, and a character without a CP437 byte becomes '?'.
std::string Cp437(std::string_view utf8) {
  std::string out;
  std::optional<std::u32string> decoded = codepage::DecodeUtf8(utf8);
  if (!decoded) return out;
  for (char32_t c : *decoded) {
    std::optional<std::uint8_t> byte = codepage::UnicodeToCp437(c);
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

// Works byte by byte without state, so it does not matter where a read splits the stream. Bytes
// below 80h pass through, which keeps escape sequences intact for the emulator.
std::string Cp437Stream(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x80) {
      out += c;
    } else {
      out += codepage::Cp437Utf8(b);
    }
  }
  return out;
}

// The order is whatever the directory yields, and a missing `dir` throws.
std::vector<std::filesystem::path> SessionFolders(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_directory()) found.push_back(entry.path());
  }
  return found;
}

std::string ReadWhole(const std::filesystem::path& path) {
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
}

::testing::AssertionResult LeavesTheFirstFormAndSaves(BoardCaller& caller) {
  caller.Send("\x1b");
  if (!caller.AwaitText(4, 17, "ans> cs")) {
    return ::testing::AssertionFailure() << "menu row shows " << caller.Text(1, 17, 80);
  }
  caller.Send("\x1b");
  if (!caller.AwaitText(15, 21, "saving:")) {
    return ::testing::AssertionFailure() << "saving row shows " << caller.Text(1, 21, 80);
  }
  // Goes on reading for half a second so that the saving screen can finish drawing before the key
  // is sent.
  caller.Follow(500ms);
  caller.Send(" ");
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ExitedWith(const std::optional<int>& status, int code) {
  if (!status) return ::testing::AssertionFailure() << "still running";
  // A death by signal fails even when the numbers look alike. The failure message shows the raw
  // wait status, so on Linux an exit code of 3 reads as 768.
  if (WIFEXITED(*status) && WEXITSTATUS(*status) == code) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "wait status " << *status;
}

// Failure is not reported here: pid_ stays -1, or with a port fd_ does, and Started() tells the
// test.
BoardCaller::BoardCaller(const CallerOptions& options)
    : options_(options), vt_(options.columns, options.rows, true) {
  if (options.tcpPort > 0) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(options.tcpPort));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The connect still blocks, so its result is final; only afterwards is the socket made
    // non-blocking for Pump.
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      fd_ = fd;
      fcntl(fd_, F_SETFL, O_NONBLOCK);
    } else if (fd >= 0) {
      close(fd);
    }
    return;
  }
  // pair[1] is the program's end; with pipes, its output's, and input[0]
  // its input's.
  int pair[2];
  int input[2] = {-1, -1};
  if (options.pipes) {
    // Close-on-exec keeps the caller's ends out of the child. A child holding its own copy of them
    // would not see the connection drop on HangUp.
    if (pipe2(pair, O_CLOEXEC) != 0 || pipe2(input, O_CLOEXEC) != 0) return;
    inputFd_ = input[1];
    fcntl(inputFd_, F_SETFL, O_NONBLOCK);
    if (options.linkBuffer > 0) fcntl(pair[1], F_SETPIPE_SZ, options.linkBuffer);
  } else if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    return;
  } else if (options.linkBuffer > 0) {
    setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &options.linkBuffer, sizeof options.linkBuffer);
  }
  fd_ = pair[0];
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string errPath =
      options.stderrFile.empty() ? std::string("/dev/null") : options.stderrFile.string();
  if (options.pipes) {
    // The copies made by dup2 lose the close-on-exec flag, so just these descriptors survive into
    // the program.
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
  } else if (options.socketHandle < 0) {
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], options.socketHandle);
  }
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> args{APPGEN_PATH};
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());
  // The pointers lead into the strings of `args`, so that vector must be complete before this one
  // is filled and must outlive the spawn.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, APPGEN_PATH, &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  // The child now has its own copy. Were this one left open, reading would not reach end of file
  // when the program exits.
  close(pair[1]);
  if (input[0] >= 0) close(input[0]);
  // Pump reads until EAGAIN and would hang on a blocking descriptor. The program's own end keeps
  // its blocking mode.
  fcntl(fd_, F_SETFL, O_NONBLOCK);
}

BoardCaller::~BoardCaller() {
  // An empty status_ means the child has not been reaped, so pid_ still belongs to it; the wait
  // after the kill leaves no zombie.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (fd_ >= 0) close(fd_);
  if (inputFd_ >= 0) close(inputFd_);
}

ssize_t BoardCaller::Put(const char* data, std::size_t length) {
  if (inputFd_ < 0) return send(fd_, data, length, MSG_NOSIGNAL);
  // A pipe has no MSG_NOSIGNAL: a program gone shows as EPIPE only with
  // SIGPIPE held off.
  sigset_t pipeSignal, before;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
  ssize_t n = write(inputFd_, data, length);
  // The failed write left SIGPIPE pending. It is taken here with a zero timeout, since restoring
  // the mask with it pending would deliver it to the test process.
  if (n < 0 && errno == EPIPE) {
    timespec none{};
    sigtimedwait(&pipeSignal, nullptr, &none);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return n;
}

// Handles partial writes, and gives up silently on a hard error, a closed connection or after ten
// seconds.
void BoardCaller::Send(std::string_view bytes) {
  std::size_t at = 0;
  const Clock::time_point end = Clock::now() + 10s;
  while (at < bytes.size() && !closed_ && Clock::now() < end) {
    ssize_t n = Put(bytes.data() + at, bytes.size() - at);
    if (n > 0) {
      at += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return;
    } else {
      Pump(10);  // the program reads only once its frames are taken
    }
  }
}

void BoardCaller::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

// Resetting the descriptors keeps the destructor from closing them twice. The child is not reaped,
// so AwaitEnd can still collect its status.
void BoardCaller::HangUp() {
  if (fd_ >= 0) close(fd_);
  if (inputFd_ >= 0) close(inputFd_);
  fd_ = inputFd_ = -1;
  closed_ = true;
}

bool BoardCaller::Pump(int ms) {
  if (fd_ < 0 || closed_) return false;
  pollfd in{fd_, POLLIN, 0};
  // A timeout also returns true: false is kept for a connection that is gone.
  if (poll(&in, 1, ms) <= 0) return true;
  char buffer[65536];
  for (;;) {
    ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n > 0) {
      std::string_view bytes(buffer, static_cast<std::size_t>(n));
      received_ += bytes;
      if (options_.telnetClient) {
        TakeTelnet(bytes);
      } else {
        shown_ += bytes;
        vt_.Feed(options_.utf8Client ? std::string(bytes) : Cp437Stream(bytes));
      }
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    closed_ = true;
    return false;
  }
}

// command_ outlives the call, so a sequence split between two reads is completed by the next one.
void BoardCaller::TakeTelnet(std::string_view bytes) {
  std::string data;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (command_.empty()) {
      if (b == kIac) {
        command_ += c;
      } else {
        data += c;
      }
      continue;
    }
    command_ += c;
    // The leading 255 was stored on an earlier pass, so a second byte is present here.
    const auto verb = static_cast<unsigned char>(command_[1]);
    if (command_.size() == 2 && verb == kIac) {
      data += c;  // a doubled 255 is a 255
      command_.clear();
      continue;
    }
    // A subnegotiation runs until 255 240: 255 250 24 1 255 240 is whole at its sixth byte, while
    // 255 253 31 is whole at its third.
    bool whole = (command_.size() == 2 && (verb < kSb || verb == kSe)) ||
                 (command_.size() == 3 && verb >= kWill) ||
                 (verb == kSb && command_.size() >= 4 &&
                  static_cast<unsigned char>(command_[command_.size() - 2]) == kIac && b == kSe);
    if (!whole) continue;
    commands_.push_back(command_);
    const auto option = static_cast<unsigned char>(command_.size() > 2 ? command_[2] : 0);
    std::string reply;
    // As a BBS client answers: it does what it is asked, tells its size
    // at once and its terminal type when asked.
    if (verb == kDo) {
      reply = Command(kWill, option);
      if (option == kNaws) {
        // Each dimension goes out as two bytes, high one first: 80 columns are 0, 80 and 25 rows
        // are 0, 25.
        reply += std::string{static_cast<char>(kIac),
                             static_cast<char>(kSb),
                             static_cast<char>(kNaws),
                             static_cast<char>(options_.columns >> 8),
                             static_cast<char>(options_.columns & 255),
                             static_cast<char>(options_.rows >> 8),
                             static_cast<char>(options_.rows & 255),
                             static_cast<char>(kIac),
                             static_cast<char>(kSe)};
      }
    } else if (verb == kWill) {
      reply = Command(kDo, option);
    } else if (verb == kSb && option == kTtype) {
      reply = std::string{static_cast<char>(kIac), static_cast<char>(kSb),
                          static_cast<char>(kTtype), 0} +
              options_.terminalType + std::string{static_cast<char>(kIac), static_cast<char>(kSe)};
    } else if (verb == kWont || verb == kDont) {
      reply.clear();
    }
    command_.clear();
    if (!reply.empty()) Put(reply.data(), reply.size());
  }
  shown_ += data;
  vt_.Feed(options_.utf8Client ? data : Cp437Stream(data));
}

bool BoardCaller::AwaitText(int column, int row, std::string_view text, Clock::duration timeout) {
  const Clock::time_point end = Clock::now() + timeout;
  for (;;) {
    if (Text(column, row, static_cast<int>(text.size())) == text) return true;
    // The last Pump may have drawn the text just before the close, so the screen is compared once
    // more.
    if (Clock::now() >= end || !Pump(20)) {
      return Text(column, row, static_cast<int>(text.size())) == text;
    }
  }
}

void BoardCaller::Follow(Clock::duration duration) {
  const Clock::time_point end = Clock::now() + duration;
  while (Clock::now() < end && Pump(20)) {
  }
}

std::string BoardCaller::Text(int column, int row, int length) const {
  std::string out;
  // Cells past the right edge are dropped: ten cells from column 75 of 80 give six characters, so
  // AwaitText cannot match text that runs over the edge.
  for (int c = column; c < column + length && c <= vt_.columns(); ++c) {
    std::optional<std::uint8_t> byte = codepage::UnicodeToCp437(vt_.Glyph(c, row));
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

bool BoardCaller::AwaitClosed(Clock::duration timeout) {
  const Clock::time_point end = Clock::now() + timeout;
  while (!closed_ && Clock::now() < end) Pump(20);
  return closed_;
}

std::optional<int> BoardCaller::AwaitEnd(Clock::duration timeout) {
  const Clock::time_point end = Clock::now() + timeout;
  while (!status_ && pid_ > 0) {
    // Reading goes on because a program blocked on a full buffer would not exit. After the close
    // Pump returns at once, and the sleep keeps this from spinning.
    if (!Pump(20)) usleep(20'000);
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      // Output may still be queued after the exit; it is read until the close or until 50 ms pass
      // with nothing new.
      while (!closed_ && Pump(50)) {
        pollfd in{fd_, POLLIN, 0};
        if (poll(&in, 1, 50) <= 0) break;
      }
      break;
    }
    if (Clock::now() >= end) break;
  }
  return status_;
}

std::optional<int> BoardCaller::AwaitEndUnread(Clock::duration timeout) {
  const Clock::time_point end = Clock::now() + timeout;
  // Nothing is pumped here, so the program's unread output stays queued and Unread can count it.
  while (!status_ && pid_ > 0 && Clock::now() < end) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
    } else {
      usleep(20'000);
    }
  }
  return status_;
}

int BoardCaller::Unread() const {
  int queued = 0;
  if (fd_ < 0 || ioctl(fd_, FIONREAD, &queued) != 0) return 0;
  return queued;
}

std::string DoorSys(const std::string& node) {
  std::vector<std::string> lines(52, "");
  lines[0] = "COM0:";
  lines[3] = node;
  lines[18] = "30";
  lines[19] = "GR";
  lines[35] = "zork";
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace boardtest
