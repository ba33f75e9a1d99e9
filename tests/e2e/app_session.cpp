/*
 * Runs a program in a forked child on a pseudo-terminal and feeds what it writes there to a
 * libvterm screen that tests read back. The constructor sets up the pty, the environment and the
 * emulator before it forks, and StartProgram finishes the work in the child. Output reaches the
 * emulator through Pump, which the waiting methods call in their loops; the methods that read
 * text, cells or the cursor show the state left by the last such call. Once the child is reaped
 * its status stays in status_, so that it is not waited for twice. Positions are 1-based here and
 * 0-based in libvterm.
 */
#include "app_session.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cstdlib>
#include <cstring>

#include "codepage/utf8.h"

namespace e2e {

namespace {

// The build tree may lie below a folder that an unprivileged user cannot
// enter; a copy in a fresh folder under /tmp is always reachable.
std::string ReachableCopyOfProgram() {
  // The static makes one copy per test process, however many sessions ask for it. If any step
  // fails, the path of the original is used.
  static const std::string path = [] {
    char dir[] = "/tmp/vorlaine-e2e-XXXXXX";
    // mkdtemp makes the folder with mode 0700, which another user could not enter.
    if (mkdtemp(dir) == nullptr || chmod(dir, 0755) != 0) return std::string(APPGEN_PATH);
    std::string copy = std::string(dir) + "/vorlaine-appgen";
    int in = open(APPGEN_PATH, O_RDONLY | O_CLOEXEC);
    int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    bool ok = in >= 0 && out >= 0;
    char buffer[65536];
    // A read of 0 is the end of the file; a failed read or a short write clears ok and stops the
    // loop.
    for (ssize_t n; ok && (n = read(in, buffer, sizeof buffer)) != 0;) {
      ok = n > 0 && write(out, buffer, static_cast<std::size_t>(n)) == n;
    }
    if (in >= 0) close(in);
    // The close comes first in the expression so that it happens even after a failure, and its own
    // result counts too. A file still open for writing could not be executed.
    if (out >= 0) ok = close(out) == 0 && ok;
    // The exit handler can capture nothing, so it finds the folder through a static. Being
    // constructed before atexit is called, the string is destroyed only after the handler has run.
    static std::string copyDir;
    copyDir = dir;
    std::atexit([] {
      unlink((copyDir + "/vorlaine-appgen").c_str());
      rmdir(copyDir.c_str());
    });
    return ok ? copy : std::string(APPGEN_PATH);
  }();
  return path;
}

// Runs in the child: the pty as its controlling terminal, then the program.
[[noreturn]] void StartProgram(int slave, int stderrFd, const RunOptions& options, uid_t uid,
                               gid_t gid, const std::vector<std::string>& env,
                               const std::string& program) {
  // login_tty starts a new session with the slave as its controlling terminal, which is what makes
  // a hang-up reach the program. Failures here use _exit, because exit would run the inherited
  // handler that deletes the program's copy.
  if (login_tty(slave) != 0) _exit(126);
  // This has to follow login_tty, which points stderr at the terminal. The duplicate does not
  // inherit close-on-exec, so it survives execve.
  if (stderrFd >= 0) dup2(stderrFd, STDERR_FILENO);
  if (chdir(options.workDir.c_str()) != 0) _exit(126);
  if (options.unprivileged && geteuid() == 0) {
    // The user id goes last: after setuid the process may no longer change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) _exit(126);
  }
  std::vector<char*> envp;
  // The pointers lead into strings owned by env, which stay in place until execve.
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& a : options.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  if (options.beforeExec) options.beforeExec();
  execve(program.c_str(), argv.data(), envp.data());
  _exit(127);
}

}  // namespace

AppSession::AppSession(const RunOptions& options) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.rows);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
  // Taken before the fork, so the program cannot have changed it yet.
  tcgetattr(slave_, &modeBefore_);
  // Pump reads until nothing is left, which on a blocking master would hang.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  std::vector<std::string> env = {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
  for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
  }
  for (const std::string& entry : options.environment) {
    const std::string name = entry.substr(0, entry.find('='));
    // An entry replaces the default of the same name. "TERM=dumb" takes the place of the xterm
    // entry, "TERM=" leaves an empty value, and a bare "TERM" removes the variable, since nothing
    // is added back.
    std::erase_if(env, [&](const std::string& e) { return e.substr(0, e.find('=')) == name; });
    if (entry.find('=') != std::string::npos) env.push_back(entry);
  }
  uid_t uid = 0;
  gid_t gid = 0;
  if (const passwd* nobody = getpwnam("nobody")) {
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
  }
  int stderrFd = -1;
  if (!options.stderrFile.empty()) {
    // Opened by the parent, so a child that gives up root needs no right to create the file.
    stderrFd = open(options.stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  }

  vt_ = vterm_new(options.rows, options.columns);
  vterm_set_utf8(vt_, options.terminalUtf8 ? 1 : 0);
  if (options.terminalAnswers) vterm_output_set_callback(vt_, &AppSession::OnTerminalReply, this);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps a pointer to this table, so it is a member and not a local. It is set before
  // the reset so that properties set there are reported.
  callbacks_.settermprop = &AppSession::OnTermProp;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_reset(screen_, 1);

  const std::string program = !options.program.empty() ? options.program.string()
                              : options.unprivileged && geteuid() == 0 ? ReachableCopyOfProgram()
                                                                       : std::string(APPGEN_PATH);
  pid_ = fork();
  if (pid_ == 0) {
    // A master left open in the child would keep the terminal from hanging up when the parent
    // closes its own.
    close(master_);
    StartProgram(slave_, stderrFd, options, uid, gid, env, program);
  }
  if (stderrFd >= 0) close(stderrFd);
}

AppSession::~AppSession() {
  // A status means that the child is already reaped and its pid may belong to another process.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  if (vt_ != nullptr) vterm_free(vt_);
}

void AppSession::Type(std::string_view bytes) {
  if (master_ < 0) return;
  ssize_t ignored = write(master_, bytes.data(), bytes.size());
  (void)ignored;
}

bool AppSession::TypeAll(std::string_view bytes, Clock::duration timeout) {
  return TypeDrawing(bytes, timeout, true);
}

bool AppSession::TypeUndrawn(std::string_view bytes, Clock::duration timeout) {
  return TypeDrawing(bytes, timeout, false);
}

// The master takes only as much as the terminal's input queue holds, so the rest is retried until
// the deadline or the program's end. With draw, output is taken in meanwhile, so that a program
// blocked on writing can get back to reading; without it the output piles up.
bool AppSession::TypeDrawing(std::string_view bytes, Clock::duration timeout, bool draw) {
  const auto end = Clock::now() + timeout;
  while (!bytes.empty() && master_ >= 0) {
    ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
    if (bytes.empty()) break;
    int status = 0;
    if (!status_ && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    if (status_ || Clock::now() >= end) return false;
    // Without draw, POLLIN is left out: unread output would end each poll at once and the loop
    // would spin.
    pollfd fd{master_, static_cast<short>(draw ? POLLIN | POLLOUT : POLLOUT), 0};
    poll(&fd, 1, 10);
    if (draw) Pump(0);
  }
  return bytes.empty();
}

bool AppSession::TypeOnceRead(std::string_view piece, Clock::duration timeout) {
  const auto end = Clock::now() + timeout;
  for (;;) {
    int waiting = -1;
    // Counted on the slave side, this is the input that the program has not read yet.
    if (ioctl(slave_, FIONREAD, &waiting) == 0 && waiting == 0) break;
    if (Clock::now() >= end) return false;
    Pump(1);
  }
  return TypeAll(piece, end - Clock::now());
}

std::size_t AppSession::UnreadOutput() const {
  int unread = 0;
  if (master_ < 0 || ioctl(master_, FIONREAD, &unread) != 0) return 0;
  return static_cast<std::size_t>(unread);
}

void AppSession::Resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  // The emulator takes the size first, as a terminal window does, so what
  // the program draws for the new size lands on a grid of that size.
  vterm_set_size(vt_, rows, columns);
  // The kernel tells the program of the change with SIGWINCH.
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &size);
}

void AppSession::HangUp() {
  // Draws what has already arrived, which cannot be read once the master is closed.
  Pump(0);
  close(master_);
  master_ = -1;
}

void AppSession::HangUpUnread() {
  close(master_);
  master_ = -1;
}

void AppSession::Signal(int signal) const {
  if (pid_ > 0) kill(pid_, signal);
}

namespace {

// The length of `bytes` without a UTF-8 sequence cut off at its end.
std::size_t CompleteUtf8Length(std::string_view bytes) {
  // A cut sequence has at most three bytes, so looking back three is enough. For "ans\xC2" the
  // last byte announces two bytes but only one is there, so the result is 3; once \xB7 follows,
  // all 5 bytes count.
  for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
    auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    return length > back ? bytes.size() - back : bytes.size();
  }
  return bytes.size();
}

}  // namespace

void AppSession::Pump(int ms) {
  if (master_ < 0) {
    // Keeps the pace of the waiting loops after a hang-up, when there is nothing to poll.
    if (ms > 0) poll(nullptr, 0, ms);
    return;
  }
  pollfd fd{master_, POLLIN, 0};
  poll(&fd, 1, ms);
  char buffer[8192];
  for (;;) {
    ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    bytesShown_ += static_cast<std::size_t>(n);
    carry_.append(buffer, static_cast<std::size_t>(n));
    // A read can end inside a character; its first bytes wait in carry_ for the next read.
    std::size_t whole = CompleteUtf8Length(carry_);
    vterm_input_write(vt_, carry_.data(), whole);
    carry_.erase(0, whole);
  }
  vterm_screen_flush_damage(screen_);
}

bool AppSession::AwaitText(int column, int row, std::string_view utf8, Clock::duration timeout) {
  const auto end = Clock::now() + timeout;
  // Counts characters by skipping continuation bytes: "ans> ··" has 9 bytes but fills 7 cells.
  const int cells = [&] {
    int n = 0;
    for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
  }();
  for (;;) {
    Pump(10);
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
  do {
    Pump(5);
  } while (Clock::now() < end);
}

VTermScreenCell AppSession::Cell(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell;
}

void AppSession::FeedTerminal(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

std::string AppSession::Text(int column, int row, int length) const {
  std::string text;
  for (int c = column; c < column + length; ++c) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &cell);
    // A cell never written holds 0 and reads as a space, so blank rows compare equal to spaces.
    codepage::AppendUtf8(text, cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]));
  }
  return text;
}

std::optional<int> AppSession::AwaitEnd(Clock::duration timeout) {
  const auto end = Clock::now() + timeout;
  while (!status_ && pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      break;
    }
    if (Clock::now() >= end) break;
    // Output is read while waiting, since a program blocked on a full terminal would never end.
    Pump(10);
  }
  // Takes in what was written between the last read and the end.
  Pump(0);
  return status_;
}

int AppSession::cursorColumn() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int AppSession::cursorRow() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

termios AppSession::modeNow() const {
  termios mode{};
  tcgetattr(slave_, &mode);
  return mode;
}

int AppSession::OnTermProp(VTermProp prop, VTermValue* value, void* self) {
  if (prop == VTERM_PROP_CURSORVISIBLE)
    static_cast<AppSession*>(self)->cursorVisible_ = value->boolean;
  return 1;
}

// The terminal's answers to the program's queries go back to the program.
void AppSession::OnTerminalReply(const char* bytes, size_t length, void* self) {
  auto* session = static_cast<AppSession*>(self);
  if (session->master_ >= 0) {
    ssize_t ignored = write(session->master_, bytes, length);
    (void)ignored;
  }
}

bool SameMode(const termios& a, const termios& b) {
  // Compared field by field, which leaves out the line speeds and any padding.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace e2e
