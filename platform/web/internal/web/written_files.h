#pragma once

// The files the program has written into its folder (the page's in-memory
// file system), noticed so that the page can offer each one as a download.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace web {

struct WrittenFile {
  std::string name;
  std::string bytes;  // exactly as written
};

class WrittenFiles {
 public:
  explicit WrittenFiles(std::string folder) : folder_(std::move(folder)) {}

  // The regular files of the folder that are new, or whose bytes changed,
  // since the last call, by name. Hidden names (a writer's temporary files)
  // are not offered.
  std::vector<WrittenFile> TakeChanged();

 private:
  std::string folder_;
  std::map<std::string, std::string> seen_;  // name -> the bytes offered last
};

}  // namespace web
