#include "workloads.h"

#include <stdexcept>

#include "app/program.h"
#include "screen/headless_console.h"

namespace bench {
namespace {

// Keeps the image at every moment the program blocks for a key, besides the
// retrace frames the headless console records.
class SessionConsole : public screen::HeadlessConsole {
 public:
  std::vector<terminal::ScreenImage> keyWaits;
  std::vector<std::size_t> framesAfterKeyWait;  // frames recorded when each key had come

 protected:
  void SleepUntil(screen::Nanos deadline, bool wakeOnKey) override {
    bool waitsForKey = wakeOnKey && machine().keys.empty();
    if (waitsForKey) keyWaits.push_back(Image());
    HeadlessConsole::SleepUntil(deadline, wakeOnKey);
    if (waitsForKey) framesAfterKeyWait.push_back(frames().size());
  }

 public:
  terminal::ScreenImage Image() const {
    terminal::ScreenImage image;
    image.video = machine().video;
    image.dac = machine().dac.entries;
    image.cursor = machine().cursor;
    return image;
  }
};

terminal::ScreenImage FromFrame(const screen::Frame& f) {
  terminal::ScreenImage image;
  image.video = f.video;
  image.dac = f.dac;
  image.cursor = f.cursor;
  return image;
}

}  // namespace

std::vector<Workload> SessionWorkloads() {
  SessionConsole console;
  screen::BindConsole(console);
  // One key every ten seconds, so the program waits for each of them.
  const char* keys[] = {"\0\x50", "\r", "a", "\x1b", "\x1b", " "};
  const std::size_t lengths[] = {2, 1, 1, 1, 1, 1};
  for (int i = 0; i < 6; ++i) {
    console.ScheduleKeys(static_cast<screen::Nanos>(i + 1) * 10'000'000'000,
                         std::string_view(keys[i], lengths[i]));
  }
  terminal::ScreenImage last;
  try {
    app::RunProgram();
  } catch (const screen::ProgramExit&) {
    last = console.Image();
  }
  const auto& frames = console.frames();
  const auto& waits = console.keyWaits;
  const auto& at = console.framesAfterKeyWait;
  if (waits.size() < 6) throw std::runtime_error("the session did not reach the saving screen");

  std::vector<Workload> out;
  out.push_back({"first paint", true, {waits[0]}});
  // The title rises in the first 14 frames; take a step from the middle.
  out.push_back({"title rise step", false, {FromFrame(frames[6]), FromFrame(frames[7])}});
  out.push_back({"light-bar move", false, {waits[0], waits[1]}});
  // After Enter the form drops in the 14 frames after the second key.
  out.push_back({"form drop step", false,
                 {FromFrame(frames[at[1] + 6]), FromFrame(frames[at[1] + 7])}});
  out.push_back({"typed character", false, {waits[2], waits[3]}});
  // The fade runs in the 64 frames after the last key.
  std::size_t fade = at[5];
  out.push_back({"fade pass", false, {FromFrame(frames[fade + 30]), FromFrame(frames[fade + 31])}});
  Workload credit{"closing credit", false, {FromFrame(frames[fade + 63])}};
  for (std::size_t i = fade + 64; i < frames.size(); ++i) credit.images.push_back(FromFrame(frames[i]));
  credit.images.push_back(last);
  out.push_back(credit);
  return out;
}

}  // namespace bench
