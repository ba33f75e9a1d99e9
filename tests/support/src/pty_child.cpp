/*
 * Starts a program on a new pseudo-terminal and drives it from the master side: typing, reading,
 * resizing, signalling and collecting its exit status. The program is either a direct child or the
 * foreground job of a forked leader, which reports the job's pid and status as text lines through
 * a pipe. Pump is the centre: it waits for output or the end, lets Drain collect the bytes and
 * lets Ended look for the status. Once status_ is set it stops further signals and waits.
 */
#include "support/pty_child.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace support {
namespace {

// The build tree may lie below a folder that an unprivileged user cannot
// enter; a copy in a fresh folder under /tmp is always reachable. One copy
// per program for the whole test run, removed at its end.
std::string ReachableCopyOf(const std::string& program) {
  char dir[] = "/tmp/vorlaine-pty-XXXXXX";
  // mkdtemp creates the folder with mode 0700, so it must be opened up before another user can
  // enter it.
  if (mkdtemp(dir) == nullptr || chmod(dir, 0755) != 0) return program;
  const std::string copy =
      std::string(dir) + "/" + std::filesystem::path(program).filename().string();
  int in = open(program.c_str(), O_RDONLY | O_CLOEXEC);
  int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
  bool ok = in >= 0 && out >= 0;
  char buffer[65536];
  for (ssize_t n; ok && (n = read(in, buffer, sizeof buffer)) != 0;) {
    // A short write counts as a failure, so a truncated program is not run.
    ok = n > 0 && write(out, buffer, static_cast<std::size_t>(n)) == n;
  }
  if (in >= 0) close(in);
  // The copy must be closed before it is run, because execve refuses a file that is open for
  // writing. The close comes first in the expression so that it happens even after a failed copy.
  if (out >= 0) ok = close(out) == 0 && ok;
  static std::vector<std::string> copies;
  // The vector is constructed before the handler is registered, so at exit the handler runs before
  // the vector is destroyed.
  if (copies.empty()) {
    std::atexit([] {
      for (const std::string& c : copies) {
        unlink(c.c_str());
        rmdir(std::filesystem::path(c).parent_path().c_str());
      }
    });
  }
  // A failed copy is recorded too, so that its folder is removed at the end.
  copies.push_back(copy);
  return ok ? copy : program;
}

// Copies a program on first use and returns the same path afterwards. After a failed copy the
// remembered path is the program's own.
std::string CachedReachableCopyOf(const std::string& program) {
  static std::vector<std::pair<std::string, std::string>> made;
  for (const auto& [from, to] : made) {
    if (from == program) return to;
  }
  made.emplace_back(program, ReachableCopyOf(program));
  return made.back().second;
}

// Everything the child needs, made before the fork: after it the child only
// calls what is safe there.
struct Exec {
  std::vector<std::string> strings;
  std::vector<char*> argv;
  std::vector<char*> envp;
  uid_t uid = 0;
  gid_t gid = 0;
  bool dropPrivileges = false;
  int stderrFd = -1;
  std::string workDir;
};

[[noreturn]] void RunProgram(const Exec& exec, const PtyChildOptions& options) {
  // dup2 yields a descriptor without the close-on-exec flag, so stderr stays open in the program.
  if (exec.stderrFd >= 0) dup2(exec.stderrFd, STDERR_FILENO);
  if (!exec.workDir.empty() && chdir(exec.workDir.c_str()) != 0) _exit(126);
  if (exec.dropPrivileges) {
    // The user id goes last: once it is changed, the process no longer has the right to change its
    // groups.
    if (setgroups(0, nullptr) != 0 || setgid(exec.gid) != 0 || setuid(exec.uid) != 0) _exit(126);
  }
  // Clears close-on-exec, so these descriptors survive the execve below.
  for (int fd : options.inherit) fcntl(fd, F_SETFD, 0);
  if (options.beforeExec) options.beforeExec();
  execve(exec.argv[0], exec.argv.data(), exec.envp.data());
  _exit(127);
}

}  // namespace

PtyChild::PtyChild(const PtyChildOptions& options) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(options.columns);
  size.ws_row = static_cast<unsigned short>(options.rows);
  const termios* mode = options.mode ? &*options.mode : nullptr;
  if (options.argv.empty() || openpty(&master_, &slave_, nullptr, mode, &size) != 0) return;
  // Saved before the program starts and can change the mode.
  tcgetattr(slave_, &modeAtStart_);
  // Drain reads until nothing is left and Type may meet a full queue; on a blocking master either
  // could hang.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // If the program inherited the master, closing it in HangUp would not hang up the terminal.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);

  Exec exec;
  // Only root can switch users; otherwise the program runs as the current user.
  exec.dropPrivileges = options.unprivileged && geteuid() == 0;
  if (const passwd* nobody = getpwnam("nobody")) {
    exec.uid = nobody->pw_uid;
    exec.gid = nobody->pw_gid;
  }
  std::vector<std::string> args = options.argv;
  if (exec.dropPrivileges) args[0] = CachedReachableCopyOf(args[0]);
  // The environment is built afresh, so a run does not depend on the caller's variables apart from
  // the sanitizer options.
  std::vector<std::string> env = {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
  for (const char* keep : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* v = std::getenv(keep)) env.push_back(std::string(keep) + "=" + v);
  }
  // Each entry in place of the harness's own of that name; a bare name
  // removes it.
  for (const std::string& entry : options.environment) {
    const std::string name = entry.substr(0, entry.find('='));
    std::erase_if(env, [&](const std::string& e) { return e.substr(0, e.find('=')) == name; });
    if (entry.find('=') != std::string::npos) env.push_back(entry);
  }
  // argv and envp point into these strings. Without the reserve, a growing vector would move them
  // and leave the earlier pointers dangling.
  exec.strings.reserve(args.size() + env.size());
  for (const std::string& a : args) exec.argv.push_back(exec.strings.emplace_back(a).data());
  exec.argv.push_back(nullptr);
  for (const std::string& e : env) exec.envp.push_back(exec.strings.emplace_back(e).data());
  exec.envp.push_back(nullptr);
  exec.workDir = options.workDir.string();
  if (!options.stderrFile.empty()) {
    exec.stderrFd =
        open(options.stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  }

  if (!options.asForegroundJob) {
    pid_ = fork();
    if (pid_ == 0) {
      // login_tty starts a new session, makes the slave its controlling terminal and puts it on
      // descriptors 0 to 2. RunProgram must come after it to redirect stderr.
      if (login_tty(slave_) != 0) _exit(126);
      RunProgram(exec, options);
    }
    // A pidfd becomes readable when the process ends, which lets Pump wait for output and end
    // together.
    if (pid_ > 0) pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  } else {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return;
    leader_ = fork();
    if (leader_ == 0) {
      // The leader: a session of its own on the terminal, as a shell has.
      close(master_);
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      pid_t job = fork();
      if (job == 0) {
        // The job and its leader both set the process group, so it exists whichever of them runs
        // first.
        setpgid(0, 0);
        // tcsetpgrp from a background group raises SIGTTOU, which would stop the job. The default
        // returns afterwards because an ignored signal stays ignored across execve.
        signal(SIGTTOU, SIG_IGN);
        tcsetpgrp(slave_, getpid());
        signal(SIGTTOU, SIG_DFL);
        for (int fd : {0, 1, 2}) dup2(slave_, fd);
        RunProgram(exec, options);
      }
      setpgid(job, job);
      // Only the job holds what it inherits, so the caller sees it close.
      for (int fd : options.inherit) close(fd);
      dprintf(report[1], "PID %d\n", job);
      int status = 0;
      while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
      }
      dprintf(report[1], "STATUS %d\n", status);
      _exit(0);
    }
    close(report[1]);
    leaderFd_ = report[0];
    fcntl(leaderFd_, F_SETFL, O_NONBLOCK);
    const auto end = Clock::now() + 5s;
    // Waits for the leader's PID line, so that pid_ is normally known when the constructor
    // returns.
    while (pid_ <= 0 && leaderFd_ >= 0 && Clock::now() < end) {
      pollfd fd{leaderFd_, POLLIN, 0};
      poll(&fd, 1, 20);
      ReadLeaderLines();
    }
  }
  if (exec.stderrFd >= 0) close(exec.stderrFd);
}

PtyChild::~PtyChild() {
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    // Only a direct child can be waited for here; a job belongs to its leader.
    if (leader_ < 0) Reap(true);
  }
  if (leader_ > 0) {
    kill(leader_, SIGKILL);
    waitpid(leader_, nullptr, 0);
  }
  for (int fd : {master_, slave_, pidfd_, leaderFd_}) {
    if (fd >= 0) close(fd);
  }
}

std::size_t PtyChild::Type(std::string_view bytes) {
  if (master_ < 0) return 0;
  ssize_t n = write(master_, bytes.data(), bytes.size());
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

// Types in pieces as the terminal accepts them. Reading the output in between prevents a deadlock
// in which the program waits for room to write while its input queue stays full. With readOutput
// false the output is left unread.
bool PtyChild::TypeAll(std::string_view bytes, Clock::duration timeout, bool readOutput) {
  const auto end = Clock::now() + timeout;
  while (!bytes.empty() && master_ >= 0) {
    bytes.remove_prefix(Type(bytes));
    if (bytes.empty()) break;
    if (Ended() || Clock::now() >= end) return false;
    pollfd fd{master_, static_cast<short>(readOutput ? POLLIN | POLLOUT : POLLOUT), 0};
    poll(&fd, 1, 10);
    if (readOutput) Pump(0ns);
  }
  return bytes.empty();
}

void PtyChild::Resize(int columns, int rows) {
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  // The kernel sends SIGWINCH to the foreground process group when the size changes.
  if (master_ >= 0) ioctl(master_, TIOCSWINSZ, &size);
}

void PtyChild::HangUp() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

void PtyChild::Signal(int signal) const {
  // After the status has been collected the pid may belong to another process.
  if (pid_ > 0 && !status_) kill(pid_, signal);
}

bool PtyChild::Drain() {
  if (master_ < 0 || held_) return false;
  bool any = false;
  char buffer[16384];
  for (;;) {
    // The allowance is asked again before each read, so a change made while the sink ran counts at
    // once.
    const std::size_t room = allowance_ ? std::min(sizeof buffer, allowance_()) : sizeof buffer;
    if (room == 0) break;
    ssize_t n = read(master_, buffer, room);
    if (n <= 0) break;
    any = true;
    const std::string_view piece(buffer, static_cast<std::size_t>(n));
    output_.append(piece);
    if (sink_) sink_(piece);
  }
  return any;
}

void PtyChild::Reap(bool block) {
  if (status_ || pid_ <= 0 || leader_ > 0) return;
  int status = 0;
  rusage usage{};
  if (wait4(pid_, &status, block ? 0 : WNOHANG, &usage) != pid_) return;
  status_ = status;
  usage_ = usage;
}

void PtyChild::ReadLeaderLines() {
  if (leaderFd_ < 0) return;
  char chunk[256];
  for (ssize_t n; (n = read(leaderFd_, chunk, sizeof chunk)) > 0;) {
    leaderLines_.append(chunk, static_cast<std::size_t>(n));
  }
  // Takes complete lines only; a part such as "PID 12" stays until its newline arrives. "STATUS
  // 256" stores the raw wait status 256, which stands for exit code 1.
  for (std::size_t eol; (eol = leaderLines_.find('\n')) != std::string::npos;) {
    const std::string line = leaderLines_.substr(0, eol);
    leaderLines_.erase(0, eol + 1);
    if (line.rfind("PID ", 0) == 0) pid_ = std::atoi(line.c_str() + 4);
    if (line.rfind("STATUS ", 0) == 0) status_ = std::atoi(line.c_str() + 7);
  }
}

bool PtyChild::Pump(std::chrono::nanoseconds timeout, int alsoWakeOn) {
  pollfd fds[3];
  nfds_t count = 0;
  if (alsoWakeOn >= 0) fds[count++] = {alsoWakeOn, POLLIN, 0};
  // While reading is held or the allowance is spent, only the program's end
  // (or the caller's descriptor) wakes the wait.
  const bool reading = master_ >= 0 && !held_ && (!allowance_ || allowance_() > 0);
  if (reading) fds[count++] = {master_, POLLIN, 0};
  const int endFd = leader_ > 0 ? leaderFd_ : pidfd_;
  // Left out once the end is known, since the descriptor stays readable and would wake every wait
  // at once.
  if (endFd >= 0 && !status_) fds[count++] = {endFd, POLLIN, 0};
  timespec limit{};
  // ppoll rejects a negative time. 1'500'000'000 ns becomes 1 s and 500'000'000 ns.
  const auto ns = std::max(timeout.count(), std::chrono::nanoseconds::rep{0});
  limit.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  limit.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  ppoll(fds, count, &limit, nullptr);
  const bool any = Drain();
  Ended();
  if (status_) Drain();  // what it wrote last
  return any;
}

std::size_t PtyChild::UnreadOutput() const {
  int n = 0;
  if (master_ < 0 || ioctl(master_, FIONREAD, &n) != 0) return 0;
  return static_cast<std::size_t>(n);
}

int PtyChild::WaitingInput() const {
  int n = -1;
  // On failure n stays -1, which a caller can tell from an empty queue.
  ioctl(slave_, FIONREAD, &n);
  return n;
}

termios PtyChild::Mode() const {
  termios t{};
  tcgetattr(slave_, &t);
  return t;
}

std::optional<int> PtyChild::Ended() {
  if (leader_ > 0) {
    ReadLeaderLines();
  } else {
    Reap(false);
  }
  return status_;
}

std::optional<int> PtyChild::AwaitEnd(Clock::duration timeout) {
  const auto end = Clock::now() + timeout;
  // Without a started program pid_ is not positive, and the call returns with no status instead of
  // waiting.
  while (!Ended() && pid_ > 0) {
    const auto left = end - Clock::now();
    if (left <= Clock::duration::zero()) break;
    Pump(std::min<std::chrono::nanoseconds>(left, 10ms));
  }
  Drain();
  return status_;
}

bool SameMode(const termios& a, const termios& b) {
  // Compares the flags and control characters; the line discipline and the separate speed fields
  // do not count.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace support
