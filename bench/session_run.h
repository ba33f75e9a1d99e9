#pragma once

// A whole scripted session of the real program in a pseudo-terminal, held
// against the time its own pacing demands.

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct SessionFigures {
  std::string failure;  // empty when the session went as scripted
  // Wall time with the waits for keys left out, and what the pacing demands
  // of the same stretches.
  double activeMs = 0;
  double pacedMs = 0;
  double totalMs = 0;  // start to end, key waits included
  double cpuMs = 0;
  double bytes = 0;
  double peakResidentMib = 0;  // the program's own high-water mark (VmHWM)
  double maxRssMib = 0;        // ru_maxrss, which also counts the forked bench's pages
  double firstFrameMs = 0;
  int keys = 0;
  // The stretch (from a key to the next wait) that overran its paced time most.
  double worstExcessMs = 0;
  std::string worstAfter;
  // Over a slow link: the reader's rate, and the first wait (or the end) at
  // which the terminal, once it had all, did not show the screen exactly.
  double drainRate = 0;
  std::string screenMismatch;
};

// `dir` is the program's current directory (it must exist and be empty).
// With `drainRate` (bytes per second) the program's output is read no
// faster, as over a slow link.
SessionFigures RunScriptedSession(const std::string& appgen, const std::filesystem::path& dir,
                                  double drainRate = 0);

void PrintSessionSection(const std::vector<SessionFigures>& runs);
void PrintSlowLinkSection(const std::vector<SessionFigures>& runs);

}  // namespace bench
