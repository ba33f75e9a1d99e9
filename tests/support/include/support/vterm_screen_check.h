#pragma once

// Checks that a libvterm terminal shows an emulated screen: every cell's
// glyph and colours, and the cursor.

#include <gtest/gtest.h>

#include "bytestream/terminal_caps.h"
#include "screen/snapshot.h"
#include "support/vterm_screen.h"

namespace support {

// The cells of the 80x25 screen and the cursor; in a larger terminal the
// cells beyond it must be blank, in one of 24 rows only rows 1-24 show (the
// cursor hidden on row 25).
::testing::AssertionResult TerminalShows(const VtermScreen& vt, const screen::Snapshot& image,
                                         const bytestream::TerminalCaps& caps);

}  // namespace support
