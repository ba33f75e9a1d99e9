#pragma once

// The screens of one typical session, taken from a run of the real program
// on the headless console, cut into the workloads the benchmarks measure.

#include <string>
#include <vector>

#include "terminal/screen_image.h"

namespace bench {

struct Workload {
  std::string name;
  // images[0] is what the terminal shows before; each further image is one
  // frame to send. With `fromBlank` every image is sent, the first one as a
  // paint on a cleared terminal.
  bool fromBlank = false;
  std::vector<terminal::ScreenImage> images;
  // Empty when the frames are what the name says; otherwise why not.
  std::string defect;
  // Reported beside the workloads the targets are about, without a target.
  bool extra = false;
};

// Runs the program on the headless console in the current directory (it
// writes a form file there).
std::vector<Workload> SessionWorkloads();

}  // namespace bench
