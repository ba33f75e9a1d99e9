#pragma once

// An empty directory of its own for one run of the program (or one test),
// removed afterwards.

#include <filesystem>
#include <string>
#include <vector>

namespace support {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // The file's bytes; empty when it cannot be read.
  std::string Read(const std::string& name) const;
  void Write(const std::string& name, const std::string& bytes) const;
  // The names of the files in the directory, sorted.
  std::vector<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

// A scratch directory that is the current directory for as long as it
// lives, for code that writes its files where it runs.
class CurrentScratchDir {
 public:
  CurrentScratchDir();
  ~CurrentScratchDir();
  CurrentScratchDir(const CurrentScratchDir&) = delete;
  CurrentScratchDir& operator=(const CurrentScratchDir&) = delete;

  // False when no directory could be made or entered.
  bool entered() const { return entered_; }
  const std::filesystem::path& path() const { return scratch_.path(); }

 private:
  std::filesystem::path home_;
  ScratchDir scratch_;
  bool entered_ = false;
};

}  // namespace support
