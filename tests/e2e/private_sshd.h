#pragma once

// An sshd of the test's own on 127.0.0.1 at a free high port, with its own
// host key and a key made for the client, set up for applicants the way
// docs/hosting.md says: as root, the guide's own commands, run with the
// test's names and folders (a new account, its password and key, the spool,
// the wrapper, the notify command, the shipped Match block); otherwise the
// shipped Match block for the user running the tests. Every login runs the
// session wrapper with a spool of the test's own.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace e2e {

class PrivateSshd {
 public:
  PrivateSshd();
  // Stops the server and removes the account it made, whatever happened.
  ~PrivateSshd();
  PrivateSshd(const PrivateSshd&) = delete;
  PrivateSshd& operator=(const PrivateSshd&) = delete;

  // Empty when the server listens; otherwise why it does not.
  const std::string& whyNot() const { return whyNot_; }
  // True when it did not start because the shipped files or the guide are
  // wrong, which is a fault, not a reason to skip.
  bool badConfiguration() const { return badConfiguration_; }
  // Set up by the hosting guide's commands (only root can make accounts).
  bool guided() const { return guided_; }

  // The client's command line, to be run in a terminal: a login to the
  // server with a terminal forced (-tt), by key or by the account's password.
  std::vector<std::string> ClientArguments() const;
  std::vector<std::string> PasswordClientArguments() const;
  // The environment a password login needs (the password given by a helper
  // program, as NAME=value).
  std::vector<std::string> PasswordClientEnvironment() const;
  std::filesystem::path ClientProgram() const { return "/usr/bin/ssh"; }
  // The recruiter's address the guide's configuration gives the program.
  std::string recruiter() const { return kRecruiter; }
  // The session folders the wrapper made, sorted.
  std::vector<std::filesystem::path> Sessions() const;
  // The lines the wrapper gave the system log, and the folders the notify
  // command was called with, one per line (guided only).
  std::string SystemLog() const;
  std::string Notified() const;
  // From now on the notify command hangs (until its time limit).
  void MakeNotifyHang() const;
  std::string Log() const;

  static constexpr const char* kRecruiter = "guide@vorlaine.example";

 private:
  bool Run(const std::vector<std::string>& command);
  std::vector<std::string> Login(std::vector<std::string> how) const;
  std::string BaseConfiguration() const;
  std::string ThisUserConfiguration() const;
  bool FollowTheGuide();
  bool AwaitListening();

  support::ScratchDir dir_;
  std::filesystem::path spool_;
  std::string user_;
  std::string password_;
  bool guided_ = false;
  bool accountMade_ = false;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string whyNot_;
  bool badConfiguration_ = false;
};

}  // namespace e2e
