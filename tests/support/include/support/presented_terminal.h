#pragma once

// A presenter and the terminal (libvterm, 80x25) its frames go to, the
// terminal already showing a first picture: the frame of each change after
// it, and whether the terminal then shows the picture.

#include <gtest/gtest.h>

#include <string>

#include "bytestream/presenter.h"
#include "bytestream/terminal_caps.h"
#include "screen/snapshot.h"
#include "support/vterm_screen.h"

namespace support {

class PresentedTerminal {
 public:
  PresentedTerminal(const bytestream::TerminalCaps& caps, const screen::Snapshot& first);

  // The frame from the picture shown last to `image`, fed to the terminal.
  std::string Frame(const screen::Snapshot& image);
  ::testing::AssertionResult Shows(const screen::Snapshot& image) const;

 private:
  bytestream::TerminalCaps caps_;
  bytestream::Presenter presenter_;
  VtermScreen vt_;
};

}  // namespace support
