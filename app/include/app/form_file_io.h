#pragma once

// What writing a form file asks of the operating system, kept behind one
// narrow seam so that a test can make any single step fail. Every operation
// returns 0, or the errno value that describes its failure. The program entry
// passes the operating system's io (this class as it stands) to the saving
// code; a test passes one of its own.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace app {

class FormFileIo {
 public:
  virtual ~FormFileIo() = default;

  // 0 when `name` may be replaced: nothing has that name, or a symbolic link
  // (which is replaced, never followed), or a file the user may write. A file
  // without any write permission is read-only for everyone, root included.
  virtual int CheckReplaceable(const std::string& name);
  // Creates a new, empty file beside `name`, in the same folder (never an
  // existing one), open for writing. It has the permission bits of the file it is to replace,
  // or `newFileMode` less the umask when `name` is no file yet (or a
  // symbolic link). Until Rename or Discard, a run that dies removes it.
  virtual int CreateTemporary(const std::string& name, mode_t newFileMode, std::string& tempName,
                              int& fd);
  // Writes all of `bytes`, or fails.
  virtual int Write(int fd, std::string_view bytes);
  // Flushes the file's contents to the disk.
  virtual int Sync(int fd);
  virtual int Close(int fd);
  // Puts `from` in the place of `to` in one step.
  virtual int Rename(const std::string& from, const std::string& to);
  // Removes a temporary file that will not be used; nothing is reported.
  virtual void Discard(const std::string& tempName);
};

}  // namespace app
