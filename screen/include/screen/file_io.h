#pragma once

// The files of the machine the program runs on, as the program writes them:
// part of the platform seam, like the console. The host's file system
// implements it for a native run, the page's in-memory folder for the web
// page; a test passes one that fails a chosen step. Every operation returns
// 0, or the errno value (<cerrno>) that describes its failure. A file being
// written is named by an opaque handle.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace screen {

// Permission bits, as the host's file modes count them.
inline constexpr std::uint32_t kModeOwnerRead = 0400;
inline constexpr std::uint32_t kModeOwnerWrite = 0200;
// Read and write for owner, group and others (less the umask, where there
// is one).
inline constexpr std::uint32_t kModeEveryoneReadWrite = 0666;

// What CheckFolder answers for a name that is there but no folder; not an
// errno value, since a path that cannot be followed is ENOTDIR.
inline constexpr int kNotAFolder = -1;
// What CheckFolder answers for a folder the program may not create files
// in; not EACCES, which also means a folder on the way that cannot be
// searched.
inline constexpr int kFolderNotWritable = -2;

// A temporary file's name is at most this many bytes longer than the last
// part of the name it stands in for.
inline constexpr std::size_t kTemporaryNameExtra = 40;

class FileIo {
 public:
  virtual ~FileIo() = default;

  // 0 when `path` names a folder the program may create files in,
  // kNotAFolder when it names anything else, kFolderNotWritable for a folder
  // it may not create files in, or the errno value of why it cannot be
  // reached or written (ENOENT: nothing has that name; EROFS).
  virtual int CheckFolder(const std::string& path) = 0;
  // 0 when `name` may be replaced: nothing has that name, or a symbolic link
  // (which is replaced, never followed), or a file the user may write. A file
  // without any write permission is read-only for everyone, root included.
  virtual int CheckReplaceable(const std::string& name) = 0;
  // Creates a new, empty file beside `name`, in the same folder (never an
  // existing one), open for writing. It has the permission bits of the file
  // it is to replace, or `newFileMode` less the umask when `name` is no file
  // yet (or a symbolic link). Until Rename or Discard, a run that dies
  // removes it.
  virtual int CreateTemporary(const std::string& name, std::uint32_t newFileMode,
                              std::string& tempName, int& handle) = 0;
  // Writes all of `bytes`, or fails.
  virtual int Write(int handle, std::string_view bytes) = 0;
  // Flushes the file's contents to the disk.
  virtual int Sync(int handle) = 0;
  virtual int Close(int handle) = 0;
  // Puts `from` in the place of `to` in one step.
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // Removes a temporary file that will not be used; nothing is reported.
  virtual void Discard(const std::string& tempName) = 0;
};

}  // namespace screen
