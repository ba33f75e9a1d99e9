/*
 * Replays a session's keys at given console times on a headless console and records when the
 * program waited for a key and what the screen then showed. ReplayConsole collects this through
 * its key-wait hook while RunProgram runs; ReplayPaced then copies it out and checks the waits
 * against the keys.
 */
#include "paced_replay.h"

#include "screen/headless_console.h"
#include "support/program_run.h"

namespace bench {
namespace {

class ReplayConsole : public screen::HeadlessConsole {
 public:
  std::vector<screen::Nanos> keyWaits;
  std::vector<screen::Snapshot> waitScreens;

  ReplayConsole() {
    OnKeyWait([this] {
      keyWaits.push_back(Now());
      waitScreens.push_back(Screen());
    });
  }

  screen::Snapshot Screen() const { return screen::TakeSnapshot(machine(), 0); }
};

}  // namespace

PacedRun ReplayPaced(const std::vector<std::string>& keys,
                     const std::vector<screen::Nanos>& arrivals) {
  ReplayConsole console;
  support::ProgramRunOptions options{.recordFrames = false};
  // arrivals has to hold an entry for each key.
  for (std::size_t i = 0; i < keys.size(); ++i) options.scheduled.push_back({arrivals[i], keys[i]});
  const support::ProgramRun program = support::RunProgram(console, options);
  PacedRun run;
  if (program.end == support::ProgramRun::End::kWaitedForAKey) {
    run.failure = "the replay waited for more keys than the session typed";
  } else if (program.exitCode != 0) {
    run.failure = "the replay ended with exit code " + std::to_string(program.exitCode);
  }
  run.keyWaits = console.keyWaits;
  run.waitScreens = console.waitScreens;
  run.endScreen = console.Screen();
  run.end = console.Now();
  if (run.failure.empty() && run.keyWaits.size() != keys.size()) {
    run.failure = "the replay did not wait for every key";
  }
  // A wait must begin no later than its key arrives: a wait at 500 for an arrival at 400 fails,
  // equal times pass. The first failure found is kept.
  for (std::size_t i = 0; run.failure.empty() && i < run.keyWaits.size(); ++i) {
    if (run.keyWaits[i] > arrivals[i]) run.failure = "a key came before the replay waited for it";
  }
  return run;
}

}  // namespace bench
