#include "paced_replay.h"


#include "app/form_file_io.h"
#include "app/program.h"
#include "host/system_file_io.h"
#include "screen/headless_console.h"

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
  console.SetRecordFrames(false);
  screen::ConsoleBinding binding(console);
  for (std::size_t i = 0; i < keys.size(); ++i) console.ScheduleKeys(arrivals[i], keys[i]);
  PacedRun run;
  host::SystemFileIo systemFiles;
  const app::FormFileIo formFileIo{systemFiles};
  try {
    app::RunProgram(formFileIo);
    run.failure = "the program returned without ending the run";
  } catch (const screen::ProgramExit& exit) {
    if (exit.code != 0)
      run.failure = "the replay ended with exit code " + std::to_string(exit.code);
  } catch (const screen::KeysExhausted&) {
    run.failure = "the replay waited for more keys than the session typed";
  }
  run.keyWaits = console.keyWaits;
  run.waitScreens = console.waitScreens;
  run.endScreen = console.Screen();
  run.end = console.Now();
  if (run.failure.empty() && run.keyWaits.size() != keys.size()) {
    run.failure = "the replay did not wait for every key";
  }
  for (std::size_t i = 0; run.failure.empty() && i < run.keyWaits.size(); ++i) {
    if (run.keyWaits[i] > arrivals[i]) run.failure = "a key came before the replay waited for it";
  }
  return run;
}

}  // namespace bench
