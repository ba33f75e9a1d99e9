// Writes the renderer's pictures of the program's screens as PNG files:
//
//   vorlaine_screenshots DIR [NAME...]
//
// every screen of ProgramScreens(), or only those named, as DIR/NAME.png.

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "program_screens.h"
#include "vga/png_file.h"
#include "vga/render_snapshot.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: vorlaine_screenshots DIR [NAME...]\n";
    return 2;
  }
  const std::string dir = argv[1];
  const std::vector<std::string> wanted(argv + 2, argv + argc);
  int written = 0;
  for (const vga::ProgramScreen& s : vga::ProgramScreens()) {
    if (!wanted.empty() && std::find(wanted.begin(), wanted.end(), s.name) == wanted.end()) {
      continue;
    }
    vga::VgaImage image;
    vga::RenderSnapshot(vga::ScreenAfterKeys(s.keys), vga::BlinkPhase{true, true}, image);
    std::string why;
    if (!vga::WritePng(dir + "/" + s.name + ".png", image, &why)) {
      std::cerr << "vorlaine_screenshots: " << why << '\n';
      return 1;
    }
    std::cout << dir << "/" << s.name << ".png\n";
    ++written;
  }
  if (written == 0) {
    std::cerr << "vorlaine_screenshots: no such screen\n";
    return 1;
  }
  return 0;
}
