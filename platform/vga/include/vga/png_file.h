#pragma once

// The renderer's pictures as PNG files: screenshots, and the reference
// images that tests compare against.

#include <optional>
#include <string>

#include "vga/vga_image.h"

namespace vga {

// False (and `*whyNot` says why) when the file cannot be written.
bool WritePng(const std::string& path, const VgaImage& image, std::string* whyNot = nullptr);

// Nothing when the file is missing, unreadable or not a 720x400 picture.
std::optional<VgaImage> ReadPng(const std::string& path, std::string* whyNot = nullptr);

}  // namespace vga
