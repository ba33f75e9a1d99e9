#pragma once

// A tiny memory file system mounted over a directory for one test, so that
// a disk can really run full. Needs root and a kernel that lets the test
// mount; otherwise `why()` says what stood in the way.

#include <filesystem>
#include <string>

namespace hardening {

class SmallDisk {
 public:
  // Mounts a file system of `bytes` (rounded up to pages) over `at`.
  SmallDisk(const std::filesystem::path& at, std::size_t bytes);
  // Unmounts, whatever is still open on it.
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }

  // Fills the disk with a file named `name`, then frees `pages` pages of it
  // again; true when the disk has exactly that room left.
  bool FillLeaving(const std::string& name, int pages);

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace hardening
