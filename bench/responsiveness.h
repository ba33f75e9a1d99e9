#pragma once

// How the real program answers keys and what it costs while it waits: key
// latency from the pseudo-terminal's side, and the CPU time of two idle
// copies (one in the menu, one in a field) measured over the same minutes.

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct ResponsivenessOptions {
  int characterKeys = 200;
  int escKeys = 200;
};

struct Responsiveness {
  std::string failure;
  std::vector<double> characterMs;  // typed character in a field, to its frame
  std::vector<double> escMs;        // Esc in a field, to the first frame after it
  // CPU time per 10 s of each 10 s window.
  std::vector<double> idleMenuMs;
  std::vector<double> idleFieldMs;
  std::vector<double> typingMs;  // the copy the keys go to, over the same windows
};

// Each run gets its own directory under `dir`.
Responsiveness MeasureResponsiveness(const std::string& appgen, const std::filesystem::path& dir,
                                     const ResponsivenessOptions& options);

void PrintIdleSection(const Responsiveness& r);
void PrintLatencySection(const Responsiveness& r);

}  // namespace bench
