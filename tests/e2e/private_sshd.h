#pragma once

// An sshd of the test's own on 127.0.0.1 at a free high port, with its own
// host key, a key made for the client, and the shipped Match block of
// deploy/ssh as the configuration of the user running the tests: every
// login runs the session wrapper with a spool of the test's own.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace e2e {

class PrivateSshd {
 public:
  PrivateSshd();
  // Stops the server, whatever happened.
  ~PrivateSshd();
  PrivateSshd(const PrivateSshd&) = delete;
  PrivateSshd& operator=(const PrivateSshd&) = delete;

  // Empty when the server listens; otherwise why it does not.
  const std::string& whyNot() const { return whyNot_; }
  // True when it did not start because the configuration is wrong, which is
  // a fault, not a reason to skip.
  bool badConfiguration() const { return badConfiguration_; }

  // The client's command line, to be run in a terminal: a login to the
  // server with a terminal forced (-tt).
  std::vector<std::string> ClientArguments() const;
  std::filesystem::path ClientProgram() const { return "/usr/bin/ssh"; }
  // The session folders the wrapper made, sorted.
  std::vector<std::filesystem::path> Sessions() const;
  std::string Log() const;

 private:
  bool Run(const std::vector<std::string>& command);
  std::string Configuration() const;
  bool AwaitListening();

  support::ScratchDir dir_;
  std::filesystem::path spool_;
  std::string user_;
  int port_ = 0;
  pid_t pid_ = -1;
  std::string whyNot_;
  bool badConfiguration_ = false;
};

}  // namespace e2e
