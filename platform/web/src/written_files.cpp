#include "web/written_files.h"

namespace web {

std::vector<WrittenFile> WrittenFiles::TakeChanged() {
  std::vector<WrittenFile> changed;
  // The folder's map is in name order already.
  for (const auto& [name, bytes] : folder_.Files()) {
    if (name.empty() || name[0] == '.') continue;
    auto it = seen_.find(name);
    if (it != seen_.end() && it->second == bytes) continue;
    seen_[name] = bytes;
    changed.push_back({name, bytes});
  }
  return changed;
}

}  // namespace web
