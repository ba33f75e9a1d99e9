/*
 * Runs a real sshd on a loopback port, with its keys, configuration and log in a scratch folder,
 * for tests to log in to. The constructor makes the keys, picks the port, writes the
 * configuration, has sshd check it and then starts the server; the first step that fails leaves
 * its reason in whyNot_ and ends the set-up. Run as root, it makes an account by following the
 * hosting guide's own commands; otherwise it fits the shipped sshd block to the current user. The
 * remaining methods build ssh client arguments and read back what the server and the helper
 * scripts wrote. The destructor stops the server before it removes the account.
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
#include <random>
#include <sstream>

#include "support/loopback_port.h"

namespace e2e {
namespace {

constexpr const char* kSshd = "/usr/sbin/sshd";
constexpr const char* kKeygen = "/usr/bin/ssh-keygen";

// A completed TCP connection is the proof that the server listens; it is closed at once without a
// byte sent.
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

// A file that is missing or cannot be opened reads as an empty string, so the log readers below
// need no check of their own.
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
  // The parent leaves here with the child's pid, or with -1 when fork failed; everything below
  // runs in the child.
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Opened for appending because ssh-keygen, the guide's script and sshd all write to the same log
  // in turn.
  int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  int null = open("/dev/null", O_RDONLY);
  // _exit skips the exit handlers and the buffered output that the child copied from the test
  // process; a plain exit would run them a second time.
  if (fd < 0 || null < 0) _exit(126);
  dup2(null, STDIN_FILENO);
  dup2(fd, STDOUT_FILENO);
  dup2(fd, STDERR_FILENO);
  std::vector<char*> argv;
  // The pointers refer to the strings in `command`, which stay alive until execv replaces the
  // process.
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes,
               std::filesystem::perms mode) {
  // The temporary stream is flushed and closed at the end of this statement, before the mode is
  // set. Setting the mode explicitly makes it independent of the umask.
  std::ofstream(path, std::ios::binary) << bytes;
  std::filesystem::permissions(path, mode);
}

// Mode 0755: the account made for the test can enter such a folder or run such a script but not
// change it.
constexpr auto kExecutable =
    std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
    std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
    std::filesystem::perms::others_exec;
// Mode 0666, for files that root creates and the account's scripts append to.
constexpr auto kWritableByAll =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
    std::filesystem::perms::group_read | std::filesystem::perms::group_write |
    std::filesystem::perms::others_read | std::filesystem::perms::others_write;

// The commands of the guide's ssh section: every `sh` block, in order, as a
// reader would paste them.
std::string GuideCommands(const std::string& guide) {
  std::istringstream in(guide);
  std::string commands;
  bool inSection = false;
  bool inBlock = false;
  std::size_t indent = 0;
  for (std::string line; std::getline(in, line);) {
    // Only a second-level heading opens or closes the section; "### " does not match "## ", so
    // subsections stay inside it.
    if (line.rfind("## ", 0) == 0) inSection = line == "## Over ssh";
    if (!inSection) continue;
    const std::size_t text = line.find_first_not_of(' ');
    const std::string trimmed = text == std::string::npos ? "" : line.substr(text);
    if (!inBlock && trimmed == "```sh") {
      inBlock = true;
      // A block inside a list item is indented as a whole. The fence's indent is cut from each
      // line and deeper indentation stays: with a fence at 3, a line indented by 5 keeps 2 blanks.
      indent = text;
    } else if (inBlock && trimmed == "```") {
      inBlock = false;
    } else if (inBlock) {
      commands += (line.size() > indent ? line.substr(indent) : "") + "\n";
    }
  }
  return commands;
}

// Single-quoted for sh; the test's own values hold no quote.
std::string Quoted(const std::string& value) {
  return "'" + value + "'";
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
  // Root's sshd insists on its privilege separation folder, which only the
  // service's start-up makes.
  if (geteuid() == 0 && mkdir("/run/sshd", 0755) != 0 && errno != EEXIST) {
    whyNot_ = "sshd's privilege separation folder /run/sshd cannot be made";
    return;
  }
  // One pair identifies the server, the other the client. ssh-keygen also writes the public half
  // beside each key, and client_key.pub is what the account will accept.
  if (!Run({kKeygen, "-q", "-t", "ed25519", "-N", "", "-f", (dir_ / "host_key").string()}) ||
      !Run({kKeygen, "-q", "-t", "ed25519", "-N", "", "-f", (dir_ / "client_key").string()})) {
    whyNot_ = "ssh-keygen failed: " + Log();
    return;
  }
  // The port must be known before either branch, since BaseConfiguration writes it into the file.
  port_ = support::FreeLoopbackPort();
  if (geteuid() == 0) {
    guided_ = true;
    // FollowTheGuide has already set whyNot_ when it returns false.
    if (!FollowTheGuide()) return;
  } else {
    std::filesystem::create_directory(spool_);
    std::filesystem::copy_file(dir_ / "client_key.pub", dir_ / "authorized_keys");
    dir_.Write("sshd_config", ThisUserConfiguration());
  }

  // A shipped block that sshd refuses is the project's fault.
  if (!Run({kSshd, "-t", "-f", (dir_ / "sshd_config").string()})) {
    whyNot_ = "sshd refuses the configuration: " + Log();
    badConfiguration_ = true;
    return;
  }
  // -D keeps sshd in the foreground, so pid_ is the server itself and can be signalled and waited
  // for; -e sends its messages to stderr, which Start puts into the log.
  pid_ = Start({kSshd, "-D", "-e", "-f", (dir_ / "sshd_config").string()}, dir_ / "log");
  if (!AwaitListening()) whyNot_ = "sshd does not start: " + Log();
}

PrivateSshd::~PrivateSshd() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    bool ended = false;
    // Up to 200 waits of 10 ms give the server about two seconds to end on SIGTERM. After that it
    // is killed, and the blocking waitpid leaves no zombie.
    for (int i = 0; i < 200 && !ended; ++i) {
      ended = waitpid(pid_, nullptr, WNOHANG) == pid_;
      if (!ended) poll(nullptr, 0, 10);
    }
    if (!ended) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Comes after the server's end, so no new login can start a process for the account while it is
  // being removed.
  if (accountMade_) {
    // A notify command that still sleeps would keep the account.
    Run({"/usr/bin/pkill", "-KILL", "-u", user_});
    Run({"/usr/sbin/userdel", "--remove", user_});
  }
}

bool PrivateSshd::Run(const std::vector<std::string>& command) {
  pid_t pid = Start(command, dir_ / "log");
  int status = 0;
  // The pid is tested first because waitpid would take the -1 of a failed fork to mean any child.
  // Only a normal exit with 0 counts as success.
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

std::string PrivateSshd::BaseConfiguration() const {
  // Shared by both kinds of set-up. It listens on the loopback address only, and without a pid
  // file it does not touch that of the system's own sshd.
  return "Port " + std::to_string(port_) +
         "\n"
         "ListenAddress 127.0.0.1\n"
         "HostKey " +
         (dir_ / "host_key").string() +
         "\n"
         "PidFile none\n"
         "UsePAM no\n"
         "PermitRootLogin prohibit-password\n"
         "PubkeyAuthentication yes\n"
         "PasswordAuthentication no\n"
         "KbdInteractiveAuthentication no\n"
         "LogLevel VERBOSE\n";
}

std::string PrivateSshd::ThisUserConfiguration() const {
  // The general settings must come before the shipped block, because sshd counts what follows a
  // Match line as part of that block.
  std::string config = BaseConfiguration() +
                       "StrictModes no\n"
                       "AuthorizedKeysFile " +
                       (dir_ / "authorized_keys").string() + "\n";
  // The shipped block, for this user, this wrapper and this spool.
  std::istringstream shipped(ReadAll(SSHD_BLOCK_PATH));
  for (std::string line; std::getline(shipped, line);) {
    const std::size_t text = line.find_first_not_of(" \t");
    const std::string setting = text == std::string::npos ? "" : line.substr(text);
    // Only the lines that name the user, the command and the environment are replaced, each as a
    // whole; all others are taken over as shipped, so the test still covers them.
    if (setting.rfind("Match User ", 0) == 0) {
      line = "Match User " + user_;
    } else if (setting.rfind("ForceCommand ", 0) == 0) {
      line = "\tForceCommand " + std::string(SESSION_WRAPPER_PATH);
    } else if (setting.rfind("SetEnv ", 0) == 0) {
      line = "\tSetEnv VORLAINE_SPOOL=" + spool_.string() + " VORLAINE_APPGEN=" + APPGEN_PATH +
             " VORLAINE_SECONDS=120 VORLAINE_RECRUITER=" + kRecruiter;
    }
    config += line + "\n";
  }
  return config;
}

bool PrivateSshd::FollowTheGuide() {
  namespace fs = std::filesystem;
  // The account reaches its spool, its wrapper and the program through this
  // folder.
  fs::permissions(dir_.path(), kExecutable);
  std::random_device random;
  // The process id and a random number keep parallel runs apart: process 4321 with 57 gives
  // "vlt4321x57". At most 14 characters come out with a seven-digit pid, within the 32 Linux
  // allows.
  user_ = "vlt" + std::to_string(getpid()) + "x" + std::to_string(random() % 1000);
  password_ = "pw" + std::to_string(random()) + std::to_string(random());
  fs::create_directory(dir_ / "bin");
  fs::create_directory(dir_ / "fakebin");
  fs::permissions(dir_ / "bin", kExecutable);
  fs::permissions(dir_ / "fakebin", kExecutable);
  // The program as the package would install it, where the account may run
  // it (the build folder may lie in root's home).
  fs::copy_file(APPGEN_PATH, dir_ / "bin" / "vorlaine-appgen");
  fs::permissions(dir_ / "bin" / "vorlaine-appgen", kExecutable);
  // Written before the guide's script runs, which gets this file's path as SSHD_CONFIG; the result
  // is read back further down.
  dir_.Write("sshd_config", BaseConfiguration());

  const std::string guide = ReadAll(HOSTING_GUIDE_PATH);
  const std::string commands = GuideCommands(guide);
  // Without this check a renamed section would yield no commands, and a script that does nothing
  // would succeed.
  if (commands.find("useradd") == std::string::npos) {
    whyNot_ = "the hosting guide has no ssh steps to follow";
    badConfiguration_ = true;
    return false;
  }
  const fs::path examples = fs::path(SESSION_WRAPPER_PATH).parent_path();
  // The assignments give the guide's variables this test's values. With set -e the first failing
  // command ends the script with an error; otherwise only the last command's status would count.
  const std::string script =
      "ACCOUNT=" + Quoted(user_) + "\nPASSWORD=" + Quoted(password_) +
      "\nKEYS=" + Quoted((dir_ / "client_key.pub").string()) + "\nRECRUITER=" + Quoted(kRecruiter) +
      "\nSPOOL=" + Quoted(spool_.string()) +
      "\nWRAPPER=" + Quoted((dir_ / "bin" / "vorlaine-session").string()) +
      "\nNOTIFY=" + Quoted((dir_ / "bin" / "vorlaine-notify").string()) +
      "\nEXAMPLES=" + Quoted(examples.string()) +
      "\nSSHD_CONFIG=" + Quoted((dir_ / "sshd_config").string()) + "\nset -e\n" + commands;
  dir_.Write("guide.sh", script);
  accountMade_ = true;  // from the first command on: the destructor removes it
  if (!Run({"/bin/sh", (dir_ / "guide.sh").string()})) {
    whyNot_ = "the hosting guide's commands fail: " + Log();
    badConfiguration_ = true;
    return false;
  }

  // What the test adds to what the guide made: the program's path, a short
  // time limit, a notify command that records its calls, and a logger that
  // writes where the test can read it.
  const std::string notified = (dir_ / "notified").string();
  WriteFile(dir_ / "notified", "", kWritableByAll);
  WriteFile(dir_ / "syslog", "", kWritableByAll);
  // Replaces the notify command with one that appends its first argument to a file. If
  // notify-hangs exists, the script turns into a sleep of 60 seconds; if not, the failed test
  // would leave status 1, which is why exit 0 follows.
  WriteFile(dir_ / "bin" / "vorlaine-notify",
            "#!/bin/sh\nprintf '%s\\n' \"$1\" >>" + notified + "\n[ -e " +
                (dir_ / "notify-hangs").string() + " ] && exec sleep 60\nexit 0\n",
            kExecutable);
  // Found before any real logger because fakebin stands first in the PATH set below.
  WriteFile(dir_ / "fakebin" / "logger",
            "#!/bin/sh\nprintf '%s\\n' \"$*\" >>" + (dir_ / "syslog").string() + "\n", kExecutable);
  std::string config = ReadAll(dir_ / "sshd_config");
  const std::string seconds = "VORLAINE_SECONDS=3600";
  const std::size_t at = config.find(seconds);
  if (at == std::string::npos) {
    whyNot_ = "the guide's configuration sets no session time limit";
    badConfiguration_ = true;
    return false;
  }
  // The new settings take the place of this one, so the rest of its line stays. The notify limit
  // of 5 seconds lies well below the 60 that a hanging notify command sleeps.
  config.replace(at, seconds.size(),
                 "VORLAINE_SECONDS=120 VORLAINE_NOTIFY_SECONDS=5 VORLAINE_APPGEN=" +
                     (dir_ / "bin" / "vorlaine-appgen").string() +
                     " PATH=" + (dir_ / "fakebin").string() + ":/usr/bin:/bin");
  dir_.Write("sshd_config", config);
  return true;
}

bool PrivateSshd::AwaitListening() {
  // Tries for about five seconds, 500 times with 10 ms between.
  for (int i = 0; i < 500; ++i) {
    if (Connects(port_)) return true;
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      // The server has ended and been reaped here, so its pid may be given to another process; -1
      // keeps the destructor from signalling that one.
      pid_ = -1;
      return false;
    }
    poll(nullptr, 0, 10);
  }
  return false;
}

std::vector<std::string> PrivateSshd::ClientArguments() const {
  // BatchMode makes ssh fail instead of waiting at a prompt, and IdentitiesOnly keeps it from
  // offering other keys that an agent may hold.
  return Login(
      {"-i", (dir_ / "client_key").string(), "-o", "BatchMode=yes", "-o", "IdentitiesOnly=yes"});
}

std::vector<std::string> PrivateSshd::PasswordClientArguments() const {
  // Key login is turned off so that only the password can succeed, and a single prompt makes a
  // wrong one fail at once.
  return Login({"-o", "PubkeyAuthentication=no", "-o", "PreferredAuthentications=password", "-o",
                "NumberOfPasswordPrompts=1"});
}

// A login to the server with a terminal forced (-tt), no configuration or
// known hosts of the user's, and `how` the client proves who it is.
std::vector<std::string> PrivateSshd::Login(std::vector<std::string> how) const {
  // Each server has a new host key, so a remembered one would clash; nothing is therefore read
  // from or kept in a known hosts file.
  std::vector<std::string> arguments = {"-F",
                                        "/dev/null",
                                        "-tt",
                                        "-p",
                                        std::to_string(port_),
                                        "-o",
                                        "StrictHostKeyChecking=no",
                                        "-o",
                                        "UserKnownHostsFile=/dev/null",
                                        "-o",
                                        "LogLevel=ERROR"};
  arguments.insert(arguments.end(), how.begin(), how.end());
  arguments.push_back(user_ + "@127.0.0.1");
  return arguments;
}

std::vector<std::string> PrivateSshd::PasswordClientEnvironment() const {
  const std::filesystem::path askpass = dir_ / "askpass";
  // The script that prints the password is written on the first call and used again later.
  // password_ gets its value in FollowTheGuide, so this login needs a guided server.
  if (!std::filesystem::exists(askpass)) {
    WriteFile(askpass, "#!/bin/sh\necho '" + password_ + "'\n", kExecutable);
  }
  return {"SSH_ASKPASS=" + askpass.string(), "SSH_ASKPASS_REQUIRE=force", "DISPLAY=:0"};
}

std::vector<std::filesystem::path> PrivateSshd::Sessions() const {
  std::vector<std::filesystem::path> sessions;
  std::error_code error;
  // With the error code given, a spool that does not exist yet yields an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(spool_, error)) {
    sessions.push_back(entry.path());
  }
  // Folder entries come in no particular order; sorting gives tests a stable one.
  std::sort(sessions.begin(), sessions.end());
  return sessions;
}

std::string PrivateSshd::SystemLog() const {
  return ReadAll(dir_ / "syslog");
}

std::string PrivateSshd::Notified() const {
  return ReadAll(dir_ / "notified");
}

void PrivateSshd::MakeNotifyHang() const {
  // The notify script looks for this file each time it runs, so the hang applies to calls from now
  // on, without a restart of the server.
  dir_.Write("notify-hangs", "");
}

std::string PrivateSshd::Log() const {
  // Holds the output of the set-up commands as well as the server's, so a failure message may
  // include earlier steps.
  return ReadAll(dir_ / "log");
}

}  // namespace e2e
