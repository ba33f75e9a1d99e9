#pragma once

// Holds the program inside its open() of a file in one folder until the
// test lets it go (fanotify permission events), so that a test can act at
// the moment a file has just been created and nothing is written to it yet.
// Needs the right to watch a file system (CAP_SYS_ADMIN); otherwise `why()`
// says what stood in the way.
//
// While the gate is armed the test must not open files in the folder
// itself.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hardening {

class FileOpenGate {
 public:
  explicit FileOpenGate(const std::filesystem::path& folder);
  // Lets every open go, held or not.
  ~FileOpenGate();
  FileOpenGate(const FileOpenGate&) = delete;
  FileOpenGate& operator=(const FileOpenGate&) = delete;

  bool armed() const { return fanotify_ >= 0; }
  const std::string& why() const { return why_; }

  // Waits until `pid` opens a file whose name ends with `suffix` and holds
  // that open; other opens go on at once. Calls `meanwhile` between looks
  // (to read the program's terminal, so that it is never stuck writing).
  // The file's name, or nothing when `timeout` passed first.
  std::optional<std::string> AwaitOpen(pid_t pid, std::string_view suffix,
                                       std::chrono::milliseconds timeout,
                                       const std::function<void()>& meanwhile);
  // Lets the held open go on, and holds nothing any more.
  void Disarm();

 private:
  void Answer(int eventFd);

  int fanotify_ = -1;
  int heldFd_ = -1;
  std::string why_;
};

}  // namespace hardening
