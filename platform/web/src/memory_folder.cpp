/*
 * Keeps each file as a byte string in one map, and the names behind open handles in another. A
 * write goes from handle to name to bytes. Rename leaves the handles as they are, so writing
 * through a handle has to end before its file is renamed.
 */
#include "web/memory_folder.h"

#include <cerrno>

namespace web {
namespace {

bool InFolder(const std::string& name) {
  return !name.empty() && name != "." && name.find('/') == std::string::npos;
}

}  // namespace

int MemoryFolder::CheckFolder(const std::string& path) {
  if (path == ".") return 0;
  return files_.count(path) != 0 ? screen::kNotAFolder : ENOENT;
}

int MemoryFolder::CheckReplaceable(const std::string& name) {
  return InFolder(name) ? 0 : ENOENT;
}

int MemoryFolder::CreateTemporary(const std::string& name, std::uint32_t /*newFileMode*/,
                                  std::string& tempName, int& handle) {
  if (!InFolder(name)) return ENOENT;
  // For "a.txt" the first try is ".a.txt.0.tmp" while serial_ is 0; a taken name moves on to the
  // next number.
  do {
    tempName = "." + name + "." + std::to_string(serial_++) + ".tmp";
  } while (files_.count(tempName) != 0);
  // Indexing alone inserts an empty file, so the name is taken before the first write.
  files_[tempName];
  handle = nextHandle_++;
  open_[handle] = tempName;
  return 0;
}

int MemoryFolder::Write(int handle, std::string_view bytes) {
  auto it = open_.find(handle);
  if (it == open_.end()) return EBADF;
  files_[it->second].append(bytes);
  return 0;
}

int MemoryFolder::Sync(int handle) {
  return open_.count(handle) != 0 ? 0 : EBADF;
}

int MemoryFolder::Close(int handle) {
  return open_.erase(handle) != 0 ? 0 : EBADF;
}

int MemoryFolder::Rename(const std::string& from, const std::string& to) {
  auto it = files_.find(from);
  if (it == files_.end()) return ENOENT;
  if (!InFolder(to)) return ENOENT;
  if (from == to) return 0;
  std::string bytes = std::move(it->second);
  files_.erase(it);
  files_[to] = std::move(bytes);
  return 0;
}

void MemoryFolder::Discard(const std::string& tempName) {
  files_.erase(tempName);
}

}  // namespace web
