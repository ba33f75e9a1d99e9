/*
 * Produces in memory the bytes that the file of each marked form would hold, touching no disk. The
 * ordinary form file writer runs once per marked form against a file system that reports success
 * and collects what is written, so the layout is decided in one place.
 */
#include "app/form_file_images.h"

#include <cstdint>

#include "app/form_catalogue.h"
#include "app/form_file_io.h"
#include "app/form_file_writer.h"

namespace app {
namespace {

// A file system of one file: whatever the writer writes lands in `bytes`.
class MemoryFormFileIo : public screen::FileIo {
 public:
  std::string bytes;

  int CheckFolder(const std::string&) override { return 0; }
  int CheckReplaceable(const std::string&) override { return 0; }
  int CreateTemporary(const std::string& name, std::uint32_t, std::string& tempName,
                      int& fd) override {
    tempName = name;
    fd = 0;
    // Starting a file empties the buffer, so it holds one file at a time.
    bytes.clear();
    return 0;
  }
  int Write(int, std::string_view more) override {
    bytes.append(more);
    return 0;
  }
  int Sync(int) override { return 0; }
  int Close(int) override { return 0; }
  int Rename(const std::string&, const std::string&) override { return 0; }
  void Discard(const std::string&) override {}
};

}  // namespace

std::vector<FormFileImage> MarkedFormFileImages() {
  std::vector<FormFileImage> images;
  for (int kind = 1; kind <= kFormKinds; ++kind) {
    if (MenuEntry(kind)[kSaveMark] != 's') continue;
    // A new one per form, since its buffer is moved out into the image.
    MemoryFormFileIo io;
    WriteFormFile(kind, {io});  // nothing in memory fails
    images.push_back({FormCatalogue(kind).FileName, std::move(io.bytes)});
  }
  return images;
}

}  // namespace app
