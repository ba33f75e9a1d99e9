// The renderer's pictures of the program's own screens, pixel for pixel
// against reference images that a person has looked at.

#include <gtest/gtest.h>

#include <string>

#include "program_screens.h"
#include "vga/png_file.h"
#include "vga/render_snapshot.h"

namespace vga {
namespace {

void ExpectSameAsReference(const std::string& name) {
  std::string keys;
  for (const ProgramScreen& s : ProgramScreens()) {
    if (s.name == name) keys = s.keys;
  }
  VgaImage actual;
  // Cursor and blinking text shown, whatever frame the run ended in.
  RenderSnapshot(ScreenAfterKeys(keys), BlinkPhase{true, true}, actual);
  std::string why;
  std::optional<VgaImage> reference =
      ReadPng(std::string(VORLAINE_VGA_REFERENCE_DIR) + "/" + name + ".png", &why);
  ASSERT_TRUE(reference.has_value()) << why;
  if (*reference == actual) return;
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < kImageHeight; ++y) {
    for (int x = 0; x < kImageWidth; ++x) {
      if (reference->Pixel(x, y) == actual.Pixel(x, y)) continue;
      if (differing++ == 0) firstX = x, firstY = y;
    }
  }
  std::string actualPath = name + "-actual.png";
  WritePng(actualPath, actual);
  ADD_FAILURE() << name << ": " << differing << " pixels differ, the first at (" << firstX << ", "
                << firstY << ") in cell (" << firstX / kCellWidth + 1 << ", "
                << firstY / kCellHeight + 1 << "); the picture drawn is in " << actualPath;
}

TEST(ReferenceImage, TheMainScreenAtStartUp) {
  ExpectSameAsReference("title");
}

TEST(ReferenceImage, AFormBeingFilledIn) {
  ExpectSameAsReference("form");
}

}  // namespace
}  // namespace vga
