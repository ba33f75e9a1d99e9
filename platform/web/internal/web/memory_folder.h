#pragma once

// The page's folder of files, kept in memory behind the machine's file io:
// a page has no disk and no permissions, so a file is its bytes under its
// name. A temporary file holds a hidden name until it is renamed, as on a
// disk, so what is offered is always a finished file. Only the folder
// itself (".") exists; every name is a bare file name in it.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "screen/file_io.h"

namespace web {

class MemoryFolder : public screen::FileIo {
 public:
  // Only "." is a folder; a file's name answers kNotAFolder.
  int CheckFolder(const std::string& path) override;
  // Nothing here is read-only: any bare name may be replaced.
  int CheckReplaceable(const std::string& name) override;
  // The mode is not kept: the page has no permissions. The hidden name
  // never collides with a file already there.
  int CreateTemporary(const std::string& name, std::uint32_t newFileMode, std::string& tempName,
                      int& handle) override;
  int Write(int handle, std::string_view bytes) override;
  // Memory is the page's disk: nothing to flush, only the handle checked.
  int Sync(int handle) override;
  int Close(int handle) override;
  // Moves the bytes under the new name, replacing what was there.
  int Rename(const std::string& from, const std::string& to) override;
  void Discard(const std::string& tempName) override;

  // Every file, by name, hidden ones included.
  const std::map<std::string, std::string>& Files() const { return files_; }

 private:
  std::map<std::string, std::string> files_;  // name -> bytes
  std::map<int, std::string> open_;           // handle -> name of a file being written
  int nextHandle_ = 1;
  unsigned serial_ = 0;
};

}  // namespace web
