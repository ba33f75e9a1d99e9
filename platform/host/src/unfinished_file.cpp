#include "host/unfinished_file.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace host {
namespace {

// Static storage, filled before `gNoted` is set, so that a handler reading
// it needs no allocation and never sees half a name.
char gPath[kUnfinishedFilePathMax + 1];
volatile sig_atomic_t gNoted = 0;

}  // namespace

bool NoteUnfinishedFile(std::string_view path) {
  gNoted = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (path.size() > kUnfinishedFilePathMax || path.find('\0') != std::string_view::npos) {
    return false;
  }
  std::memcpy(gPath, path.data(), path.size());
  gPath[path.size()] = '\0';
  std::atomic_signal_fence(std::memory_order_seq_cst);
  gNoted = 1;
  return true;
}

void ForgetUnfinishedFile() {
  gNoted = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void RemoveUnfinishedFile() {
  if (gNoted == 0) return;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  int savedErrno = errno;
  ::unlink(gPath);
  errno = savedErrno;
  gNoted = 0;
}

}  // namespace host
