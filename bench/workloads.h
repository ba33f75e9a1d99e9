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
  // frame to send. An empty `images[0]` slot (`fromBlank`) means a first
  // paint on a cleared terminal.
  bool fromBlank = false;
  std::vector<terminal::ScreenImage> images;
};

std::vector<Workload> SessionWorkloads();

}  // namespace bench
