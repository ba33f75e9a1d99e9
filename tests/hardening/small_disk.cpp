/*
 * Mounts a tmpfs of a given size and fills it to leave an exact number of free pages. A refused
 * mount is kept as text instead of thrown, so callers check mounted() before FillLeaving, which
 * would otherwise write to the directory's underlying file system.
 */
#include "small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace hardening {
namespace {

constexpr long kPage = 4096;

// Free blocks of the file system at `at`.
long FreePages(const std::filesystem::path& at) {
  struct statvfs info {};
  if (statvfs(at.c_str(), &info) != 0) return -1;
  return static_cast<long>(info.f_bavail * info.f_frsize / kPage);
}

}  // namespace

SmallDisk::SmallDisk(const std::filesystem::path& at, std::size_t bytes) : at_(at) {
  if (geteuid() != 0) {
    why_ = "mounting a small disk needs root";
    return;
  }
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  if (mount("vorlaine-small-disk", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) !=
      0) {
    why_ = std::string("this machine does not let the test mount a tmpfs: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  if (mounted_) umount2(at_.c_str(), MNT_DETACH);
}

bool SmallDisk::FillLeaving(const std::string& name, int pages) {
  const std::filesystem::path path = at_ / name;
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::vector<char> page(kPage, 'f');
  // Counts whole pages only; the loop ends at the first short or failed write.
  off_t size = 0;
  while (write(fd, page.data(), page.size()) == kPage) size += kPage;
  // With 16 pages written and 3 to free, the file is cut to 13 * 4096 = 53248 bytes.
  bool ok = ftruncate(fd, size - pages * kPage) == 0;
  // close() stands first so that it runs even when the cut failed.
  ok = close(fd) == 0 && ok;
  return ok && FreePages(at_) == pages;
}

}  // namespace hardening
