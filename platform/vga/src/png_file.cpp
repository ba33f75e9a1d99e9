/*
 * Writes a VgaImage to a PNG file and reads one back through libpng's simplified API. WritePng
 * drops the alpha bytes and stores RGB; ReadPng accepts just pictures of the VGA screen's size and
 * asks libpng for RGBA, so the result fits VgaImage's buffer directly. Both report a failure
 * through Fail, and whyNot may be null.
 */
#include "vga/png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace vga {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool Fail(std::string* whyNot, std::string reason) {
  if (whyNot != nullptr) *whyNot = std::move(reason);
  return false;
}

}  // namespace

bool WritePng(const std::string& path, const VgaImage& image, std::string* whyNot) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = kImageWidth;
  png.height = kImageHeight;
  // Every pixel is opaque: RGB is enough.
  png.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb;
  rgb.reserve(image.rgba.size() / 4 * 3);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    rgb.insert(rgb.end(), {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]});
  }
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return Fail(whyNot, path + ": cannot create");
  if (png_image_write_to_stdio(&png, file.get(), 0, rgb.data(), 0, nullptr) == 0) {
    return Fail(whyNot, path + ": " + png.message);
  }
  // release() takes the file from its deleter, which would close it again and discard the result.
  // Buffered bytes may reach the disk only at this close, so a write error can first show here.
  if (std::fclose(file.release()) != 0) return Fail(whyNot, path + ": cannot write");
  return true;
}

std::optional<VgaImage> ReadPng(const std::string& path, std::string* whyNot) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
    Fail(whyNot, path + ": " + png.message);
    return std::nullopt;
  }
  if (png.width != kImageWidth || png.height != kImageHeight) {
    // After a successful begin, libpng holds read state that only finishing or freeing releases,
    // so this early exit must free it.
    png_image_free(&png);
    Fail(whyNot, path + ": not a 720x400 picture");
    return std::nullopt;
  }
  png.format = PNG_FORMAT_RGBA;
  VgaImage image;
  if (png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) == 0) {
    Fail(whyNot, path + ": " + png.message);
    return std::nullopt;
  }
  return image;
}

}  // namespace vga
