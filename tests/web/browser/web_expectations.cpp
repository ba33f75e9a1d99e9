// Writes what the browser test expects of the page, from headless runs of
// the same program: the renderer's picture of the menu as the page must show
// it (menu.rgba, 720x400 RGBA), and the form files of a typical run
// (rip_app.qel), of the same run left in the middle of the name
// (rip_app-partial.qel), and of one whose handle overflows its field
// (rip_app-long-handle.qel), and of one typed on a phone (rip_app-phone.qel).

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/form_file_io.h"
#include "app/program.h"
#include "host/system_file_io.h"
#include "program_screens.h"
#include "screen/headless_console.h"
#include "screen/key_codes.h"
#include "vga/render_snapshot.h"

namespace {

std::string Extended(std::uint8_t scanCode) {
  return std::string{'\0', static_cast<char>(scanCode)};
}

// Runs the program to its end with `keys` typed ahead, in `folder`; returns
// the rip form's file it wrote there.
std::string RipFileOfRun(const std::filesystem::path& folder, const std::string& keys) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  screen::HeadlessConsole console;
  console.SetRecordFrames(false);
  screen::ConsoleBinding binding(console);
  console.PushKeys(keys);
  host::SystemFileIo systemFiles;
  const app::FormFileIo formFileIo{systemFiles};
  try {
    app::RunProgram(formFileIo);
  } catch (const screen::ProgramExit&) {
  }
  std::filesystem::current_path(home);
  std::ifstream in(folder / "rip_app.qel", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
  const std::string down = Extended(screen::kScanDown);
  const std::string rip = RipFileOfRun(out / "run", down + down + "\rzork\rann smith\x1b\x1b ");
  const std::string partial =
      RipFileOfRun(out / "partial-run", down + down + "\rzork\rann sm\x1b\x1b ");
  // A handle typed far past its field, then the name.
  const std::string longHandle = RipFileOfRun(
      out / "long-handle-run", down + down + "\r" + std::string(100, 'm') + "\rann sm\x1b\x1b ");
  // Typed on a phone: the handle committed as text, accents and all.
  const std::string phone =
      RipFileOfRun(out / "phone-run", down + down + "\rJ\x94rg \x82\rann\x1b\x1b ");
  if (rip.empty() || partial.empty() || longHandle.empty() || phone.empty()) {
    std::cerr << "the headless runs wrote no rip_app.qel\n";
    return 1;
  }
  bool ok = Write(out / "menu.rgba", menu.rgba.data(), menu.rgba.size()) &&
            Write(out / "rip_app.qel", rip.data(), rip.size()) &&
            Write(out / "rip_app-partial.qel", partial.data(), partial.size()) &&
            Write(out / "rip_app-long-handle.qel", longHandle.data(), longHandle.size()) &&
            Write(out / "rip_app-phone.qel", phone.data(), phone.size());
  std::filesystem::remove_all(out / "run");
  std::filesystem::remove_all(out / "partial-run");
  std::filesystem::remove_all(out / "long-handle-run");
  std::filesystem::remove_all(out / "phone-run");
  return ok ? 0 : 1;
}
