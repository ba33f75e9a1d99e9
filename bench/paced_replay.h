#pragma once

// What the program's own pacing demands of a session: the same keys, at
// the same moments of the console clock, on the headless console, whose
// clock moves only by the program's retrace and millisecond waits. Nothing
// else costs time there, so its times are the ideal a real run is held to.

#include <string>
#include <vector>

#include "screen/machine.h"
#include "screen/snapshot.h"

namespace bench {

struct PacedRun {
  std::string failure;                  // empty when the run went through
  std::vector<screen::Nanos> keyWaits;  // when the program began to wait for each key
  screen::Nanos end = 0;                // when it ended
  // What the screen held at each wait for a key, and at the end.
  std::vector<screen::Snapshot> waitScreens;
  screen::Snapshot endScreen{};
};

// `keys[i]` (PC key codes) arrives at `arrivals[i]` on the console clock.
// Runs in the current directory, where the program writes its form files.
PacedRun ReplayPaced(const std::vector<std::string>& keys,
                     const std::vector<screen::Nanos>& arrivals);

}  // namespace bench
