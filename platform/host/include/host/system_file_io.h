#pragma once

// The host's file system behind the machine's file io: a form file is
// written to a hidden temporary file beside its name, flushed to the disk
// and renamed over the name in one step. The temporary file is noted as the
// unfinished file (host/unfinished_file.h) from before it exists until it
// carries its final name or is gone, so a run that dies removes it.

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/file_io.h"

namespace host {

class SystemFileIo : public screen::FileIo {
 public:
  int CheckFolder(const std::string& path) override;
  int CheckReplaceable(const std::string& name) override;
  int CreateTemporary(const std::string& name, std::uint32_t newFileMode, std::string& tempName,
                      int& handle) override;
  int Write(int handle, std::string_view bytes) override;
  int Sync(int handle) override;
  int Close(int handle) override;
  int Rename(const std::string& from, const std::string& to) override;
  void Discard(const std::string& tempName) override;
};

}  // namespace host
