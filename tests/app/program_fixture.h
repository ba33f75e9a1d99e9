#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/form_catalogue.h"
#include "app/form_file_io.h"
#include "app/main_menu.h"
#include "app/main_screen.h"
#include "screen/headless_console.h"
#include "screen/machine.h"
#include "screen/screen_primitives.h"

namespace app {

// Scan codes of the keys the tests press.
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kIns = 82;

// A fresh headless console bound as the display, in text mode 3 with the
// cursor hidden, every form as at start-up, and an empty scratch directory
// as the current directory (form files land there).
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    console.SetTextMode(3);
    screen::SelectVideoBuffer();
    screen::SelectRectVideoBuffer();
    screen::HideCursor();
    ResetFormCatalogue();
    Selected = 1;
    home_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "vorlaine-app-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    std::filesystem::current_path(scratch_);
  }

  void TearDown() override {
    MenuWindow.reset();
    InfoWindow.reset();
    BackdropWindow.reset();
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(scratch_);
  }

  void PushKeys(std::string_view keys) { console.PushKeys(keys); }
  void Press(std::uint8_t scanCode, int times = 1) {
    for (int i = 0; i < times; ++i) console.PushExtendedKey(scanCode);
  }
  // A moment `ms` milliseconds from now on the console's clock.
  screen::Nanos In(int ms) const { return console.Now() + screen::Nanos{ms} * 1'000'000; }

  std::uint8_t CharAt(int column, int row) const {
    return console.machine().video[screen::CellOffset(column, row)];
  }
  std::uint8_t AttrAt(int column, int row) const {
    return console.machine().video[screen::CellOffset(column, row) + 1];
  }
  // The characters of columns first..last of a row.
  std::string TextAt(int first, int last, int row) const {
    std::string text;
    for (int c = first; c <= last; ++c) text += static_cast<char>(CharAt(c, row));
    return text;
  }

  // The last frame a display showed before the clock reached t.
  const screen::Snapshot& FrameBefore(screen::Nanos t) const {
    const screen::Snapshot* last = nullptr;
    for (const screen::Snapshot& f : console.frames()) {
      if (f.frame < screen::FrameClock::FrameIndex(t)) last = &f;
    }
    EXPECT_NE(last, nullptr);
    static const screen::Snapshot kNone{};
    return last != nullptr ? *last : kNone;
  }

  const std::filesystem::path& scratch() const { return scratch_; }

  screen::HeadlessConsole console;
  screen::ConsoleBinding binding{console};
  // The operating system's io: the form files land in the scratch directory.
  FormFileIo systemIo;

 private:
  std::filesystem::path home_;
  std::filesystem::path scratch_;
};

// The characters of columns first..last of a row in a recorded frame.
inline std::string FrameText(const screen::Snapshot& frame, int first, int last, int row) {
  std::string text;
  for (int c = first; c <= last; ++c) {
    text += static_cast<char>(frame.video[screen::CellOffset(c, row)]);
  }
  return text;
}

inline std::uint8_t FrameAttr(const screen::Snapshot& frame, int column, int row) {
  return frame.video[screen::CellOffset(column, row) + 1];
}

}  // namespace app
