/*
 * Finds what changed in a folder by reading each visible regular file whole and comparing its
 * bytes with those remembered from earlier calls. Timestamps play no part, so rewriting a file
 * with the same contents reports nothing.
 */
#include "web/written_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>

namespace web {

std::vector<WrittenFile> WrittenFiles::TakeChanged() {
  std::vector<WrittenFile> changed;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder_.c_str()), &closedir);
  if (dir == nullptr) return changed;
  while (dirent* entry = readdir(dir.get())) {
    std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    std::string path = folder_ + "/" + name;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that failed to open is skipped without being remembered, so the next call tries it
    // again.
    if (!in.good() && !in.eof()) continue;
    auto it = seen_.find(name);
    if (it != seen_.end() && it->second == bytes) continue;
    seen_[name] = bytes;
    changed.push_back({name, std::move(bytes)});
  }
  // readdir gives no particular order.
  std::sort(changed.begin(), changed.end(),
            [](const WrittenFile& a, const WrittenFile& b) { return a.name < b.name; });
  return changed;
}

}  // namespace web
