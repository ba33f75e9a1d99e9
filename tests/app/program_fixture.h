#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/form_catalogue.h"
#include "app/form_file_io.h"
#include "app/main_menu.h"
#include "app/main_screen.h"
#include "host/system_file_io.h"
#include "screen/headless_console.h"
#include "screen/key_codes.h"
#include "screen/machine.h"
#include "screen/screen_primitives.h"
#include "support/headless_fixture.h"
#include "support/scratch_dir.h"

namespace app {

// The scan codes of the keys the tests press.
using screen::kScanDown;
using screen::kScanIns;
using screen::kScanPgDn;
using screen::kScanPgUp;
using screen::kScanUp;

// The shared headless fixture with the cursor hidden, every form as at
// start-up, and an empty scratch directory as the current directory (form
// files land there).
class ProgramTest : public support::HeadlessTest {
 protected:
  void SetUp() override {
    support::HeadlessTest::SetUp();
    screen::HideCursor();
    ResetFormCatalogue();
    Selected = 1;
    ASSERT_TRUE(scratch_.entered()) << "no scratch directory";
  }

  void TearDown() override {
    MenuWindow.reset();
    InfoWindow.reset();
    BackdropWindow.reset();
  }

  void PushKeys(std::string_view keys) { console.PushKeys(keys); }
  void Press(std::uint8_t scanCode, int times = 1) {
    for (int i = 0; i < times; ++i) console.PushExtendedKey(scanCode);
  }
  // A moment `ms` milliseconds from now on the console's clock.
  screen::Nanos In(int ms) const { return console.Now() + screen::Nanos{ms} * 1'000'000; }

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

  const std::filesystem::path& scratch() const { return scratch_.path(); }

  // The operating system's io: the form files land in the scratch directory.
  host::SystemFileIo systemFiles;
  FormFileIo systemIo{systemFiles};

 private:
  support::CurrentScratchDir scratch_;
};

// The characters of columns first..last of a row in a recorded frame.
inline std::string FrameText(const screen::Snapshot& frame, int first, int last, int row) {
  return support::VideoText(frame.video, first, last, row);
}

inline std::uint8_t FrameAttr(const screen::Snapshot& frame, int column, int row) {
  return frame.video[screen::CellOffset(column, row) + 1];
}

}  // namespace app
