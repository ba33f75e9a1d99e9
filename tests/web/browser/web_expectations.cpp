// Writes what the browser test expects of the page, from headless runs of
// the same program: the renderer's picture of the menu as the page must show
// it (menu.rgba, 720x400 RGBA), and the form files of a typical run
// (rip_app.qel), of the same run left in the middle of the name
// (rip_app-partial.qel), and of one whose handle overflows its field
// (rip_app-long-handle.qel), and of one typed on a phone (rip_app-phone.qel);
// and the picture of the rip form's first field waiting for a key, its
// cursor lit (field.rgba).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "program_screens.h"
#include "screen/key_codes.h"
#include "support/program_run.h"
#include "vga/render_snapshot.h"

namespace {

// Runs the program to its end with `keys` typed ahead; returns the rip
// form's file it wrote.
std::string RipFileOfRun(const std::string& keys) {
  support::ProgramRun run = support::RunProgram({.keys = keys, .recordFrames = false});
  auto rip = run.files.find("rip_app.qel");
  return rip != run.files.end() ? rip->second : std::string();
}

bool Write(const std::filesystem::path& path, const void* bytes, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  return out.good();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " OUTPUT-FOLDER\n";
    return 64;
  }
  const std::filesystem::path out = std::filesystem::absolute(argv[1]);
  std::filesystem::create_directories(out);

  vga::VgaImage menu = vga::RenderSnapshot(vga::ScreenAfterKeys(""));
  const std::string down = screen::ExtendedKey(screen::kScanDown);
  screen::Snapshot fieldScreen = vga::ScreenAfterKeys(down + down + "\r");
  fieldScreen.frame = 0;  // the cursor's lit half
  vga::VgaImage field = vga::RenderSnapshot(fieldScreen);
  const std::string rip = RipFileOfRun(down + down + "\rzork\rann smith\x1b\x1b ");
  const std::string partial = RipFileOfRun(down + down + "\rzork\rann sm\x1b\x1b ");
  // A handle typed far past its field, then the name.
  const std::string longHandle =
      RipFileOfRun(down + down + "\r" + std::string(100, 'm') + "\rann sm\x1b\x1b ");
  // Typed on a phone: the handle committed as text, accents and all.
  const std::string phone = RipFileOfRun(down + down + "\rJ\x94rg \x82\rann\x1b\x1b ");
  if (rip.empty() || partial.empty() || longHandle.empty() || phone.empty()) {
    std::cerr << "the headless runs wrote no rip_app.qel\n";
    return 1;
  }
  bool ok = Write(out / "menu.rgba", menu.rgba.data(), menu.rgba.size()) &&
            Write(out / "field.rgba", field.rgba.data(), field.rgba.size()) &&
            Write(out / "rip_app.qel", rip.data(), rip.size()) &&
            Write(out / "rip_app-partial.qel", partial.data(), partial.size()) &&
            Write(out / "rip_app-long-handle.qel", longHandle.data(), longHandle.size()) &&
            Write(out / "rip_app-phone.qel", phone.data(), phone.size());
  return ok ? 0 : 1;
}
