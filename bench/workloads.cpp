#include "workloads.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "screen/headless_console.h"
#include "session_script.h"
#include "support/program_run.h"

namespace bench {
namespace {

using screen::Snapshot;

// Keeps the picture at every moment the program blocks for a key, besides
// the retrace frames the headless console records.
class SessionConsole : public screen::HeadlessConsole {
 public:
  std::vector<Snapshot> keyWaits;
  std::vector<std::size_t> framesAfterKeyWait;  // frames recorded when each key had come

  SessionConsole() {
    OnKeyWait([this] { keyWaits.push_back(Image()); },
              [this] { framesAfterKeyWait.push_back(frames().size()); });
  }

  Snapshot Image() const { return screen::TakeSnapshot(machine(), 0); }
};

const std::uint8_t* Row(const Snapshot& image, int row) {
  return &image.video[static_cast<std::size_t>(row - 1) * screen::kRowBytes];
}

bool SameRow(const Snapshot& a, int rowA, const Snapshot& b, int rowB) {
  return std::memcmp(Row(a, rowA), Row(b, rowB), screen::kRowBytes) == 0;
}

bool BlankRow(const Snapshot& image, int row) {
  for (int c = 0; c < screen::kColumns; ++c) {
    std::uint8_t ch = Row(image, row)[c * 2];
    if (ch != ' ' && ch != 0 && ch != 255) return false;
  }
  return true;
}

std::vector<int> ChangedRows(const Snapshot& a, const Snapshot& b) {
  std::vector<int> rows;
  for (int r = 1; r <= screen::kRows; ++r) {
    if (!SameRow(a, r, b, r)) rows.push_back(r);
  }
  return rows;
}

// One step of a 14-row picture transition: every row of the picture area
// holds something, and the area moves by one row (`up` for the rise).
std::string TransitionStepDefect(const Snapshot& a, const Snapshot& b, bool up) {
  for (int r = 1; r <= 14; ++r) {
    if (BlankRow(a, r)) return "the picture area has blank rows";
  }
  for (int r = 1; r <= 13; ++r) {
    if (up ? !SameRow(b, r, a, r + 1) : !SameRow(b, r + 1, a, r)) {
      return "the picture area did not move by one row";
    }
  }
  for (int r = 15; r <= screen::kRows; ++r) {
    if (!SameRow(a, r, b, r)) return "rows below the picture area changed";
  }
  if (a.dac != b.dac) return "the palette changed";
  return {};
}

std::string BarMoveDefect(const Snapshot& a, const Snapshot& b) {
  std::vector<int> rows = ChangedRows(a, b);
  if (rows.size() != 2 || rows[0] < 17 || rows[1] > 23) return "not two menu entries";
  if (a.dac != b.dac) return "the palette changed";
  return {};
}

std::string TypedCharacterDefect(const Snapshot& a, const Snapshot& b) {
  int cells = 0;
  for (int i = 0; i < screen::kVideoBytes; i += 2) {
    cells += a.video[i] != b.video[i] || a.video[i + 1] != b.video[i + 1];
  }
  if (cells != 1) return "not one cell";
  if (b.cursor.row != a.cursor.row || b.cursor.column != a.cursor.column + 1) {
    return "the cursor did not move on by one";
  }
  return {};
}

std::string FadePassDefect(const Snapshot& a, const Snapshot& b) {
  if (a.video != b.video) return "the screen's cells changed";
  auto down = [](std::uint8_t v) { return static_cast<std::uint8_t>(v > 0 ? v - 1 : 0); };
  for (int i = 0; i < 256; ++i) {
    const screen::Rgb& x = a.dac[i];
    const screen::Rgb& y = b.dac[i];
    if (y.red != down(x.red) || y.green != down(x.green) || y.blue != down(x.blue)) {
      return "the palette did not go down by one level";
    }
  }
  return {};
}

bool ClearedScreen(const Snapshot& image) {
  for (int i = 0; i < screen::kVideoBytes; i += 2) {
    if (image.video[i] != ' ' || image.video[i + 1] != 0x07) return false;
  }
  return image.dac == screen::StandardVgaPalette();
}

// Two credit lines, four phases each, on a cleared screen.
std::string CreditDefect(const std::vector<Snapshot>& images) {
  if (!ClearedScreen(images[0])) return "does not start on the cleared screen";
  if (images.size() != 9) return "not eight phases";
  for (std::size_t i = 1; i < images.size(); ++i) {
    for (int r : ChangedRows(images[i - 1], images[i])) {
      if (r > 2) return "rows below the credit changed";
    }
    if (images[i].dac != images[0].dac) return "the palette changed";
  }
  return {};
}

void AppendDistinct(std::vector<Snapshot>& images, const Snapshot& image) {
  if (images.empty() || !screen::SameScreen(images.back(), image)) images.push_back(image);
}

// Hands the program the next key of a script whenever it waits for one.
class ScriptedConsole : public screen::HeadlessConsole {
 public:
  explicit ScriptedConsole(std::vector<std::string> keys) : keys_(std::move(keys)) {
    OnKeyWait([this] {
      if (next_ < keys_.size()) ScheduleKeys(Now() + 500'000'000, keys_[next_++]);
    });
  }

 private:
  std::vector<std::string> keys_;
  std::size_t next_ = 0;
};

}  // namespace

Workload TypicalSessionWorkload(const std::string& dir) {
  std::vector<std::string> keys;
  for (const ScriptKey& key : TypicalSessionKeys()) keys.push_back(key.pcCodes);
  ScriptedConsole console(keys);
  Workload w{"typical session", 0, {}, {}, false};
  support::ProgramRun run = support::RunProgram(console, {.folder = dir});
  if (run.end == support::ProgramRun::End::kWaitedForAKey) {
    w.defect = "the program waited for more keys than the session types";
  } else if (run.exitCode != 0) {
    w.defect = "the run ended with exit code " + std::to_string(run.exitCode);
  }
  // What the pacing handed the display: what a terminal draws.
  w.images = std::move(run.shown);
  return w;
}

std::vector<Workload> SessionWorkloads() {
  SessionConsole console;
  // Down, Enter into the form, a typed character, Esc back to the menu (the
  // title rises over the form), Esc to the saving screen, a key to end.
  // Two seconds apart, so the program waits for each of them.
  const std::string_view keys[] = {std::string_view("\0\x50", 2), "\r", "a", "\x1b", "\x1b", " "};
  support::ProgramRunOptions options;
  for (int i = 0; i < 6; ++i) {
    options.scheduled.push_back(
        {static_cast<screen::Nanos>(i + 1) * 2'000'000'000, std::string(keys[i])});
  }
  // The form file the session marks goes to a scratch folder of the run's.
  if (support::RunProgram(console, options).end != support::ProgramRun::End::kExited) {
    throw std::runtime_error("the session waited for a seventh key");
  }
  const Snapshot last = console.Image();
  const auto& frames = console.frames();
  const auto& waits = console.keyWaits;
  const auto& at = console.framesAfterKeyWait;
  if (waits.size() != 6) throw std::runtime_error("the session did not wait for its six keys");
  // Each transition step begins with a retrace wait, so the frame at that
  // retrace shows the step before; at[k] + n is the frame after n steps.
  auto frame = [&](std::size_t i) {
    if (i >= frames.size()) throw std::runtime_error("the session ended early");
    return frames[i];
  };

  std::vector<Workload> out;
  out.push_back({"first paint", 0, {waits[0]}, {}, false});

  // The 7th step, after the six before it.
  auto step = [&](const char* name, std::size_t start, bool up) {
    Workload w{name, 7, {}, {}, false};
    for (std::size_t i = start; i <= start + 7; ++i) w.images.push_back(frame(i));
    w.defect = TransitionStepDefect(w.images[6], w.images[7], up);
    return w;
  };
  out.push_back(step("title rise step", at[3], true));
  out.push_back(step("form drop step", at[1], false));

  Workload bar{"light-bar move", 1, {waits[0], waits[1]}, {}, false};
  bar.defect = BarMoveDefect(bar.images[0], bar.images[1]);
  out.push_back(bar);

  Workload typed{"typed character", 1, {waits[2], waits[3]}, {}, false};
  typed.defect = TypedCharacterDefect(typed.images[0], typed.images[1]);
  out.push_back(typed);

  // The first pass: every colour on the screen changes.
  const std::size_t fade = at[5];
  Workload pass{"fade pass", 1, {waits[5], frame(fade)}, {}, false};
  pass.defect = FadePassDefect(pass.images[0], pass.images[1]);
  out.push_back(pass);

  Workload credit{"closing credit", 1, {}, {}, false};
  for (std::size_t i = fade + 64; i < frames.size(); ++i) AppendDistinct(credit.images, frame(i));
  AppendDistinct(credit.images, last);
  credit.defect = CreditDefect(credit.images);
  out.push_back(credit);

  Workload clear{"clear before credit", 1, {frame(fade + 63), frame(fade + 64)}, {}, false};
  if (!ClearedScreen(clear.images[1])) clear.defect = "does not end on the cleared screen";
  out.push_back(clear);

  Workload wholeFade{"all 64 fade passes", 1, {waits[5]}, {}, true};
  for (std::size_t i = fade; i < fade + 64; ++i) {
    Snapshot next = frame(i);
    if (wholeFade.defect.empty()) wholeFade.defect = FadePassDefect(wholeFade.images.back(), next);
    wholeFade.images.push_back(next);
  }
  out.push_back(wholeFade);

  return out;
}

}  // namespace bench
