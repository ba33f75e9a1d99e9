/*
 * Runs a private sshd on a free loopback port with new keys and the project's shipped
 * configuration block, so that a test can log in through a real ssh client. The constructor checks
 * the tools, makes the keys, writes the configuration, has sshd test it and then starts the
 * server; a step that fails leaves its reason in whyNot_ and the later steps are not tried. Keys,
 * configuration, log and spool lie together under dir_. The helper commands and the server append
 * to one log, from which the reasons quote.
 */
#include "private_sshd.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>

namespace e2e {
namespace {

constexpr const char* kSshd = "/usr/sbin/sshd";
constexpr const char* kKeygen = "/usr/bin/ssh-keygen";

// A port nobody listens on now, above the privileged ones.
int FreeLoopbackPort() {
  // Binding without a port number lets the kernel choose one, and getsockname tells which. The
  // socket is closed again so that sshd can take the port; 0 means failure.
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(s);
  return port;
}

bool Connects(int port) {
  int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return ok;
}

// A file that cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Starts `command` with stdout and stderr into `log`; in the child, the
// process dies with the test's process, so no server outlives a crash.
pid_t Start(const std::vector<std::string>& command, const std::filesystem::path& log) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Appending keeps the messages of earlier commands in the log.
  int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  int null = open("/dev/null", O_RDONLY);
  if (fd < 0 || null < 0) _exit(126);
  dup2(null, STDIN_FILENO);
  dup2(fd, STDOUT_FILENO);
  dup2(fd, STDERR_FILENO);
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // execv does not search PATH, so the command has to begin with a full path.
  execv(argv[0], argv.data());
  _exit(127);
}

}  // namespace

PrivateSshd::PrivateSshd() : spool_(dir_ / "spool") {
  if (access(kSshd, X_OK) != 0 || access(kKeygen, X_OK) != 0) {
    whyNot_ = "openssh-server or openssh-client is not installed";
    return;
  }
  const passwd* me = getpwuid(geteuid());
  if (me == nullptr) {
    whyNot_ = "the user running the tests has no name";
    return;
  }
  user_ = me->pw_name;
  std::filesystem::create_directory(spool_);
  // Root's sshd insists on its privilege separation folder, which only the
  // service's start-up makes.
  if (geteuid() == 0 && mkdir("/run/sshd", 0755) != 0 && errno != EEXIST) {
    // A folder that already exists is fine; any other failure ends the set-up.
    whyNot_ = "sshd's privilege separation folder /run/sshd cannot be made";
    return;
  }
  if (!Run({kKeygen, "-q", "-t", "ed25519", "-N", "", "-f", (dir_ / "host_key").string()}) ||
      !Run({kKeygen, "-q", "-t", "ed25519", "-N", "", "-f", (dir_ / "client_key").string()})) {
    whyNot_ = "ssh-keygen failed: " + Log();
    return;
  }
  // The client's public key becomes the only one this server accepts.
  std::filesystem::copy_file(dir_ / "client_key.pub", dir_ / "authorized_keys");
  // The port has to be known before Configuration writes it into the file.
  port_ = FreeLoopbackPort();
  dir_.Write("sshd_config", Configuration());

  // A shipped block that sshd refuses is the project's fault.
  if (!Run({kSshd, "-t", "-f", (dir_ / "sshd_config").string()})) {
    whyNot_ = "sshd refuses the configuration: " + Log();
    // Sets this failure apart from the others, which come from the machine and not from the
    // shipped block.
    badConfiguration_ = true;
    return;
  }
  // With -D the server stays in the foreground, so pid_ remains the process to stop. With -e it
  // logs to stderr, which Start sends into the log file.
  pid_ = Start({kSshd, "-D", "-e", "-f", (dir_ / "sshd_config").string()}, dir_ / "log");
  if (!AwaitListening()) whyNot_ = "sshd does not start: " + Log();
}

PrivateSshd::~PrivateSshd() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Gives the server about two seconds (200 times 10 ms) to end by itself before it is killed.
  for (int i = 0; i < 200; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    poll(nullptr, 0, 10);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

bool PrivateSshd::Run(const std::vector<std::string>& command) {
  pid_t pid = Start(command, dir_ / "log");
  int status = 0;
  // The test on pid comes first because a failed fork gives -1, and waitpid would take that to
  // mean any child.
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

std::string PrivateSshd::Configuration() const {
  // The server's own settings come before the shipped block, because a Match section runs on to
  // the next Match or the end of the file and would swallow them.
  std::string config = "Port " + std::to_string(port_) +
                       "\n"
                       "ListenAddress 127.0.0.1\n"
                       "HostKey " + (dir_ / "host_key").string() +
                       "\n"
                       "PidFile none\n"
                       "UsePAM no\n"
                       "StrictModes no\n"
                       "PermitRootLogin prohibit-password\n"
                       "PubkeyAuthentication yes\n"
                       "PasswordAuthentication no\n"
                       "KbdInteractiveAuthentication no\n"
                       "AuthorizedKeysFile " + (dir_ / "authorized_keys").string() +
                       "\n"
                       "LogLevel VERBOSE\n";
  // The shipped block, for this user, this wrapper and this spool.
  std::istringstream shipped(ReadAll(SSHD_BLOCK_PATH));
  for (std::string line; std::getline(shipped, line);) {
    // The line without its indentation, or empty for a blank line, so that "\tForceCommand x" is
    // recognised by its first word.
    const std::string setting = line.substr(line.find_first_not_of(" \t") == std::string::npos
                                                ? line.size()
                                                : line.find_first_not_of(" \t"));
    if (setting.rfind("Match User ", 0) == 0) {
      line = "Match User " + user_;
    } else if (setting.rfind("ForceCommand ", 0) == 0) {
      line = "\tForceCommand " + std::string(SESSION_WRAPPER_PATH);
    } else if (setting.rfind("SetEnv ", 0) == 0) {
      line = "\tSetEnv VORLAINE_SPOOL=" + spool_.string() + " VORLAINE_APPGEN=" + APPGEN_PATH +
             " VORLAINE_SECONDS=120";
    }
    // Lines that match none of the three cases pass unchanged, so the login runs under the options
    // as shipped.
    config += line + "\n";
  }
  return config;
}

bool PrivateSshd::AwaitListening() {
  // Tries for about five seconds, 500 times 10 ms plus the time of the attempts.
  for (int i = 0; i < 500; ++i) {
    if (Connects(port_)) return true;
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      // The server has ended and is reaped, so the destructor must not signal this pid.
      pid_ = -1;
      return false;
    }
    poll(nullptr, 0, 10);
  }
  return false;
}

std::vector<std::string> PrivateSshd::ClientArguments() const {
  // The user's own ssh settings are ignored, and -tt asks for a remote terminal even if the
  // client's input is none. The host key is new for each server, so known hosts are neither
  // consulted nor kept, and batch mode makes the client fail where it would otherwise prompt.
  return {"-F", "/dev/null", "-tt", "-i", (dir_ / "client_key").string(), "-p",
          std::to_string(port_), "-o", "StrictHostKeyChecking=no", "-o",
          "UserKnownHostsFile=/dev/null", "-o", "BatchMode=yes", "-o", "IdentitiesOnly=yes", "-o",
          "LogLevel=ERROR", user_ + "@127.0.0.1"};
}

std::vector<std::filesystem::path> PrivateSshd::Sessions() const {
  std::vector<std::filesystem::path> sessions;
  std::error_code error;
  // With the error code a spool that cannot be opened gives an empty list and no exception.
  for (const auto& entry : std::filesystem::directory_iterator(spool_, error)) {
    sessions.push_back(entry.path());
  }
  // A directory is listed in no particular order; sorting makes the result repeatable.
  std::sort(sessions.begin(), sessions.end());
  return sessions;
}

std::string PrivateSshd::Log() const {
  return ReadAll(dir_ / "log");
}

}  // namespace e2e
