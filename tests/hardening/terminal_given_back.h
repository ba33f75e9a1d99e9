#pragma once

// Whether the program left its terminal as it found it: the line
// discipline's mode, and what the next program on the terminal meets (the
// cursor shown, scrolling over the whole screen, default colours, autowrap
// on).

#include <gtest/gtest.h>

#include "support/app_session.h"

namespace hardening {

// Probes the terminal by writing to it, so it is the last check of a test.
::testing::AssertionResult TerminalGivenBack(support::AppSession& app);

}  // namespace hardening
