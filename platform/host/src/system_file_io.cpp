#include "host/system_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "host/unfinished_file.h"

namespace host {
namespace {

// Enough tries to step past temporary files that a killed run left behind.
constexpr int kTemporaryNameTries = 100;

// The widest suffix a temporary name takes, and its leading dot.
constexpr char kWidestSuffix[] = ".-9223372036854775808.4294967295.tmp";
static_assert(1 + sizeof kWidestSuffix - 1 <= screen::kTemporaryNameExtra);

}  // namespace

int SystemFileIo::CheckFolder(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return screen::kNotAFolder;
  // Creating a file takes writing and searching the folder. Checked as the
  // user the program runs as, so root passes unless the disk is read-only.
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    return errno == EACCES || errno == EPERM ? screen::kFolderNotWritable : errno;
  }
  return 0;
}

int SystemFileIo::CheckReplaceable(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(st.st_mode)) return 0;
  if (S_ISDIR(st.st_mode)) return EISDIR;
  // The read-only attribute of old: no write bit for anyone.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
  if (::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0) return errno;
  return 0;
}

int SystemFileIo::CreateTemporary(const std::string& name, std::uint32_t newFileMode,
                                  std::string& tempName, int& fd) {
  // A file being replaced hands its permission bits on. The new file starts
  // private, so that nobody the old file kept out can open it before its
  // bits are set.
  struct stat old {};
  const bool replacing = ::lstat(name.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const mode_t createMode = replacing ? S_IRUSR | S_IWUSR : static_cast<mode_t>(newFileMode);
  // A hidden name beside the real one, so the rename stays in one directory.
  const std::size_t slash = name.rfind('/');
  const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  static unsigned serial = 0;
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    char suffix[sizeof kWidestSuffix];
    std::snprintf(suffix, sizeof suffix, ".%ld.%u.tmp", static_cast<long>(::getpid()), serial++);
    tempName = name.substr(0, base) + "." + name.substr(base) + suffix;
    // Noted before it exists, so a run that dies from here on removes it.
    if (!NoteUnfinishedFile(tempName)) return ENAMETOOLONG;
    fd = ::open(tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (fd >= 0) {
      // A file system without permission bits (FAT) refuses; the new file
      // then stays private, never more open than the old one.
      if (replacing) (void)::fchmod(fd, old.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO));
      return 0;
    }
    ForgetUnfinishedFile();
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int SystemFileIo::Write(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

int SystemFileIo::Sync(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int SystemFileIo::Close(int fd) {
  // After EINTR the descriptor is gone on Linux; trying again could close
  // someone else's.
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

int SystemFileIo::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return errno;
  ForgetUnfinishedFile();
  return 0;
}

void SystemFileIo::Discard(const std::string& tempName) {
  ::unlink(tempName.c_str());
  ForgetUnfinishedFile();
}

}  // namespace host
