/*
 * Gives a test a fresh temporary directory that is removed with its object, and can make it the
 * current directory for a while. An empty path_ means that creation failed.
 */
#include "support/scratch_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace support {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorlaine-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDir::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

std::vector<std::string> ScratchDir::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting gives tests a stable list.
  std::sort(names.begin(), names.end());
  return names;
}

CurrentScratchDir::CurrentScratchDir() : home_(std::filesystem::current_path()) {
  std::error_code error;
  if (!scratch_.path().empty()) std::filesystem::current_path(scratch_.path(), error);
  // Set only after a successful change, so the destructor does not go back from a directory it
  // never entered.
  entered_ = !scratch_.path().empty() && !error;
}

CurrentScratchDir::~CurrentScratchDir() {
  // Back home before the directory goes.
  std::error_code ignored;
  if (entered_) std::filesystem::current_path(home_, ignored);
}

}  // namespace support
