#pragma once

// The files the program has written into the page's folder, noticed so that
// the page can offer each one as a download.

#include <map>
#include <string>
#include <vector>

#include "web/memory_folder.h"

namespace web {

struct WrittenFile {
  std::string name;
  std::string bytes;  // exactly as written
};

class WrittenFiles {
 public:
  // The folder must outlive this.
  explicit WrittenFiles(const MemoryFolder& folder) : folder_(folder) {}

  // The files of the folder that are new, or whose bytes changed, since the
  // last call, in name order. Hidden names (a writer's temporary files) are
  // not offered.
  std::vector<WrittenFile> TakeChanged();

 private:
  const MemoryFolder& folder_;
  std::map<std::string, std::string> seen_;  // name -> the bytes offered last
};

}  // namespace web
