/*
 * Marks one folder with a fanotify permission group, so that the kernel suspends an open there
 * until an answer is written back. AwaitOpen reads the queued events, lets the others go and keeps
 * the first match's descriptor in heldFd_, unanswered. Disarm, which the destructor also runs,
 * answers that one and closes the group, after which the gate stays unarmed.
 */
#include "file_open_gate.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hardening {
namespace {

std::string PathOf(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[4096];
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t n = readlink(link, path, sizeof path);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

FileOpenGate::FileOpenGate(const std::filesystem::path& folder) {
  fanotify_ = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_LARGEFILE);
  if (fanotify_ < 0) {
    why_ = std::string("cannot watch file opens: ") + std::strerror(errno);
    return;
  }
  if (fanotify_mark(fanotify_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, AT_FDCWD,
                    folder.c_str()) != 0) {
    why_ = std::string("cannot watch the folder's opens: ") + std::strerror(errno);
    close(fanotify_);
    fanotify_ = -1;
  }
}

FileOpenGate::~FileOpenGate() {
  Disarm();
}

void FileOpenGate::Answer(int eventFd) {
  fanotify_response response{};
  response.fd = eventFd;
  response.response = FAN_ALLOW;
  ssize_t ignored = write(fanotify_, &response, sizeof response);
  (void)ignored;
  // Each event brings a descriptor opened in this process, which would leak if left open after the
  // answer.
  close(eventFd);
}

std::optional<std::string> FileOpenGate::AwaitOpen(pid_t pid, std::string_view suffix,
                                                   std::chrono::milliseconds timeout,
                                                   const std::function<void()>& meanwhile) {
  if (fanotify_ < 0 || heldFd_ >= 0) return std::nullopt;
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < end) {
    pollfd fd{fanotify_, POLLIN, 0};
    // The 10 ms limit lets `meanwhile` run and the deadline be checked again while no event comes.
    if (poll(&fd, 1, 10) <= 0) {
      meanwhile();
      continue;
    }
    alignas(fanotify_event_metadata) char buffer[4096];
    ssize_t n = read(fanotify_, buffer, sizeof buffer);
    if (n <= 0) continue;
    std::optional<std::string> held;
    auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
    // One read can return several events. The loop goes on after a match, or the openers behind
    // the remaining events would stay blocked.
    for (; FAN_EVENT_OK(event, n); event = FAN_EVENT_NEXT(event, n)) {
      if (event->fd < 0) continue;
      std::string path = PathOf(event->fd);
      if (!held && event->pid == pid && EndsWith(path, suffix)) {
        held = path;
        heldFd_ = event->fd;
      } else {
        Answer(event->fd);
      }
    }
    if (held) return held;
  }
  return std::nullopt;
}

void FileOpenGate::Disarm() {
  if (heldFd_ >= 0) Answer(heldFd_);
  // With both descriptors at -1, a second Disarm, such as the destructor's, does nothing.
  heldFd_ = -1;
  // Closing the group lets anything still waiting go and drops the mark.
  if (fanotify_ >= 0) close(fanotify_);
  fanotify_ = -1;
}

}  // namespace hardening
