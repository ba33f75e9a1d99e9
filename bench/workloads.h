#pragma once

// The screens of one typical session, taken from a run of the real program
// on the headless console, cut into the workloads the benchmarks measure.

#include <string>
#include <vector>

#include "screen/snapshot.h"

namespace bench {

struct Workload {
  std::string name;
  // Drawn one after the other on a terminal that starts blank; the first
  // `unmeasured` of them only bring the terminal to where the measured frames
  // begin, as the frames before them did in the run.
  std::size_t unmeasured = 1;
  std::vector<screen::Snapshot> images;
  // Empty when the frames are what the name says; otherwise why not.
  std::string defect;
  // Reported beside the workloads the targets are about, without a target.
  bool extra = false;
};

// Runs the program on the headless console in the current directory (it
// writes a form file there).
std::vector<Workload> SessionWorkloads();

// Every frame of the typical session (the keys of TypicalSessionKeys, each
// given as the program waits for it), run in the directory `dir`.
Workload TypicalSessionWorkload(const std::string& dir);

}  // namespace bench
