/*
 * Plays one scripted session of the program on a pseudo-terminal, then replays the same keys at
 * the same moments through the paced model and compares the two. RunScriptedSession types each key
 * once the program waits for it, keeping the moments of waits and keys, and after a normal exit
 * checks the files left behind. ReplayPaced turns those moments into the time the pacing demands,
 * and the difference, stretch by stretch, is the program's own overhead. The first output's time
 * is the common origin of both clocks. The print functions turn finished SessionFigures into
 * tables and judge some figures against limits.
 */
#include "session_run.h"

#include <sys/wait.h>
#include <time.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

#include "bytestream/key_decoder.h"
#include "bytestream/terminal_control.h"
#include "figure_line.h"
#include "paced_replay.h"
#include "peer_check.h"
#include "peer_image.h"
#include "pty_program.h"
#include "screen/machine.h"
#include "session_script.h"
#include "stats.h"

namespace bench {
namespace {

// Holds for each wait separately, so a session of many keys may take far longer than this in all.
constexpr Nanos kKeyTimeout = 5 * kSecond;

double Ms(Nanos n) {
  return static_cast<double>(n) / 1e6;
}

// The seconds are widened to Nanos before the multiplication: 1 s and 250 us give 1,000,250,000.
Nanos UsageNanos(const timeval& tv) {
  return static_cast<Nanos>(tv.tv_sec) * kSecond + static_cast<Nanos>(tv.tv_usec) * 1000;
}

// Returns the first complaint, or an empty string when every file holds all its values. A file
// that can't be opened reads as empty text, so it is reported like an empty one.
std::string CheckFiles(const std::filesystem::path& dir) {
  for (const ExpectedFile& file : TypicalSessionFiles()) {
    std::ifstream in(dir / file.name, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    if (text.empty()) return file.name + " was not written";
    for (const std::string& value : file.values) {
      if (text.find(value) == std::string::npos) return file.name + " lacks \"" + value + "\"";
    }
  }
  return {};
}

// Keys are typed well inside a frame of the program's retrace clock, whose
// start is known only to a fraction of a millisecond: so the replay puts
// each key into the same frame as the real run. The wait is a wait for a
// key, which neither side counts.
void SleepUntilMidFrame(Nanos origin, std::mt19937& random) {
  constexpr Nanos kPeriod = screen::FrameClock::kPeriod;
  Nanos phase = (MonotonicNow() - origin) % kPeriod;
  // From 3.000 to 10.999 ms into the frame, in steps of a microsecond.
  Nanos target = 3 * kMs + static_cast<Nanos>(random() % 8000) * 1000;
  // Adding a period before the remainder keeps the wait from going negative when the target has
  // already passed in this frame: at phase 12 ms with target 5 ms, the sleep is one period less 7
  // ms, into the next frame.
  Nanos wait = (target - phase + kPeriod) % kPeriod;
  timespec ts{0, static_cast<long>(wait)};
  nanosleep(&ts, nullptr);
}

// At each wait for a key, and at the end, the terminal fed what the program
// had written by then shows what the paced run showed at the same point.
std::string ScreenMismatch(const std::string& output, const std::vector<std::size_t>& atWaits,
                           const PacedRun& paced) {
  TerminalScreen screen;
  std::size_t fed = 0;
  // The terminal keeps its state between checks, so each call feeds only the bytes since the last
  // one. The offsets must therefore never go down.
  auto check = [&](std::size_t upTo, const screen::Snapshot& expected) {
    screen.Feed(std::string_view(output).substr(fed, upTo - fed));
    fed = upTo;
    return screen.Mismatch(ForPeer(expected, PeerColours::Palette256), PeerColours::Palette256);
  };
  for (std::size_t i = 0; i < atWaits.size() && i < paced.waitScreens.size(); ++i) {
    if (std::string m = check(atWaits[i], paced.waitScreens[i]); !m.empty()) {
      return "at the wait for key " + std::to_string(i + 1) + ": " + m;
    }
  }
  if (std::string m = check(output.size(), paced.endScreen); !m.empty()) return "at the end: " + m;
  return {};
}

}  // namespace

// Any failure returns at once with its reason in `failure`; the timing figures are filled only at
// the end, so they mean something only when that string is empty.
SessionFigures RunScriptedSession(const std::string& appgen, const std::filesystem::path& dir,
                                  double drainRate) {
  SessionFigures f;
  // The rate and the key count are set before anything can fail, because the print functions use
  // them for failed runs too.
  f.drainRate = drainRate;
  const std::vector<ScriptKey> script = TypicalSessionKeys();
  f.keys = static_cast<int>(script.size());
  PtyProgram program(appgen, dir);
  if (!program.Started()) {
    f.failure = "the program did not start";
    return f;
  }
  std::vector<Nanos> waits;               // when the program began to wait for key i
  std::vector<Nanos> typed;               // when key i was written
  std::vector<std::size_t> shownAtWaits;  // output read by then, over a slow link
  // A fixed seed gives every run the same sequence of places within the frame.
  std::mt19937 random(11);
  if (drainRate > 0) program.SetDrainRate(drainRate);
  for (const ScriptKey& key : script) {
    // AwaitKeyWait dates the wait from the last output, which over a slow link would count the
    // link's delay as the program's time. AwaitWaitStart takes the moment the program itself was
    // seen waiting.
    std::optional<Nanos> wait =
        drainRate > 0 ? program.AwaitWaitStart(kKeyTimeout) : program.AwaitKeyWait(kKeyTimeout);
    if (!wait) {
      f.failure = "the program did not wait for key " + std::to_string(waits.size() + 1);
      return f;
    }
    // A user types once the screen has come.
    if (drainRate > 0) {
      if (!program.AwaitDrained(kKeyTimeout)) {
        f.failure = "the output before key " + std::to_string(waits.size() + 1) + " never came";
        return f;
      }
      // Taken only after the drain, so the count covers the whole screen the program had written
      // before this key.
      shownAtWaits.push_back(program.output().size());
    }
    waits.push_back(*wait);
    SleepUntilMidFrame(program.chunks().front().at, random);
    typed.push_back(program.Type(key.sent));
  }
  std::optional<ProgramEnd> end = program.AwaitEnd(kKeyTimeout);
  if (!end) {
    f.failure = "the program did not end";
    return f;
  }
  if (!WIFEXITED(end->status) || WEXITSTATUS(end->status) != 0) {
    f.failure = "the program did not exit with 0";
    return f;
  }
  // Looked at only after the program has ended, when it can write nothing more.
  if (std::string files = CheckFiles(dir); !files.empty()) {
    f.failure = files;
    return f;
  }

  // The console's clock starts as it takes the terminal, just before it
  // writes the take-over sequence: the first output marks it.
  const Nanos origin = program.chunks().front().at;
  std::vector<std::string> pcKeys;
  std::vector<Nanos> arrivals;
  for (std::size_t i = 0; i < script.size(); ++i) {
    pcKeys.push_back(script[i].pcCodes);
    // A lone Esc is a key only once nothing has followed it for a while.
    Nanos decision = script[i].loneEsc ? bytestream::KeyDecoder::kEscapeDelay : 0;
    arrivals.push_back(typed[i] - origin + decision);
  }
  PacedRun paced = ReplayPaced(pcKeys, arrivals);
  if (!paced.failure.empty()) {
    f.failure = paced.failure;
    return f;
  }
  // A wrong screen is kept apart from `failure`, so the run's times are still worked out and
  // printed.
  if (drainRate > 0) f.screenMismatch = ScreenMismatch(program.output(), shownAtWaits, paced);

  // Each stretch runs from a key typed (or the start) to the next wait for
  // a key (or the end); the decision time of a lone Esc counts as demanded.
  Nanos active = 0;
  Nanos demanded = 0;
  auto stretch = [&](Nanos wall, Nanos ideal, const std::string& after) {
    active += wall;
    demanded += ideal;
    // The first call, with no key name, always sets the worst value, so later stretches are
    // compared with a real one even if it is negative.
    if (after.empty() || Ms(wall - ideal) > f.worstExcessMs) {
      f.worstExcessMs = Ms(wall - ideal);
      f.worstAfter = after.empty() ? "the start" : after;
    }
  };
  // The wall time counts from before the fork but the paced time from the first output, so process
  // start-up shows as overrun here.
  stretch(waits[0] - program.startedAt(), paced.keyWaits[0], {});
  for (std::size_t i = 0; i + 1 < script.size(); ++i) {
    // A key typed 100 ms after the origin with the next wait at 130 ms took 30 ms; if the replay
    // waits at 128 ms, 28 were demanded and 2 are overrun.
    stretch(waits[i + 1] - typed[i], paced.keyWaits[i + 1] - (typed[i] - origin), script[i].name);
  }
  stretch(end->at - typed.back(), paced.end - (typed.back() - origin), script.back().name);

  f.activeMs = Ms(active);
  f.pacedMs = Ms(demanded);
  f.totalMs = Ms(end->at - program.startedAt());
  f.cpuMs = Ms(UsageNanos(end->usage.ru_utime) + UsageNanos(end->usage.ru_stime));
  f.bytes = static_cast<double>(program.output().size());
  f.peakResidentMib = static_cast<double>(program.peakResidentKib()) / 1024.0;
  f.maxRssMib = static_cast<double>(end->usage.ru_maxrss) / 1024.0;
  // The first frame follows what the console writes as it takes the terminal.
  const std::size_t takeOver = bytestream::TakeOverSequence().size();
  for (const OutputChunk& chunk : program.chunks()) {
    // Chunks that end within the take-over sequence hold no part of a frame yet.
    if (chunk.end > takeOver) {
      f.firstFrameMs = Ms(chunk.at - program.startedAt());
      break;
    }
  }
  return f;
}

// Failed runs are listed by reason but left out of every figure; with no good run the section ends
// there.
void PrintSessionSection(const std::vector<SessionFigures>& runs) {
  std::vector<const SessionFigures*> good;
  for (const SessionFigures& r : runs) {
    if (r.failure.empty()) good.push_back(&r);
  }
  std::printf(
      "\n2. A whole scripted session of vorlaine-appgen in a pseudo-terminal (start, two forms\n"
      "   filled, saving screen, fade, credit; %d keys, each typed once the program waits\n"
      "   for it): median (lowest-highest) of %zu runs\n",
      runs.empty() ? 0 : runs.front().keys, good.size());
  for (const SessionFigures& r : runs) {
    if (!r.failure.empty()) std::printf("  !! a run failed: %s\n", r.failure.c_str());
  }
  if (good.empty()) return;
  auto figure = [&good](double SessionFigures::*field) {
    std::vector<double> v;
    for (const SessionFigures* r : good) v.push_back(r->*field);
    return v;
  };
  auto spread = [](const std::vector<double>& v, const char* format) {
    return Format(format, Median(v)) + " (" + Format(format, Smallest(v)) + "-" +
           Format(format, Largest(v)) + ")";
  };
  std::vector<double> ratios;
  // The ratio is taken within each run before the median, so a run's wall time is only ever set
  // against its own demanded time.
  for (const SessionFigures* r : good) ratios.push_back(r->activeMs / r->pacedMs);
  double ratio = Median(ratios);
  PrintFigure("wall time, waits for keys left out (ms)",
              spread(figure(&SessionFigures::activeMs), "%.1f"));
  PrintFigure("time the pacing demands (ms)", spread(figure(&SessionFigures::pacedMs), "%.1f"));
  PrintFigure("ratio wall / paced", spread(ratios, "%.4f"), "<= 1.03", ratio <= 1.03);
  std::vector<double> worst = figure(&SessionFigures::worstExcessMs);
  const SessionFigures* worstRun = good.front();
  for (const SessionFigures* r : good) {
    // On a tie the earlier run is kept.
    if (r->worstExcessMs > worstRun->worstExcessMs) worstRun = r;
  }
  PrintFigure("largest overrun of one stretch (ms)", spread(worst, "%.1f"));
  std::printf("  %-48s %s\n", "  in the worst run, the stretch after",
              worstRun->worstAfter.c_str());
  PrintFigure("whole session, key waits included (ms)",
              spread(figure(&SessionFigures::totalMs), "%.1f"));
  PrintFigure("CPU time, user + system (ms)", spread(figure(&SessionFigures::cpuMs), "%.1f"));
  PrintFigure("bytes written to the terminal (256 colours)",
              spread(figure(&SessionFigures::bytes), "%.0f"));
  // The limit is held against the median, so a single run above it doesn't fail the figure.
  double peak = Median(figure(&SessionFigures::peakResidentMib));
  PrintFigure("peak resident memory, VmHWM (MiB)",
              spread(figure(&SessionFigures::peakResidentMib), "%.2f"), "< 8 MiB", peak < 8.0);
  PrintFigure("  ru_maxrss (MiB; counts the forked bench too)",
              spread(figure(&SessionFigures::maxRssMib), "%.2f"));
  double first = Median(figure(&SessionFigures::firstFrameMs));
  PrintFigure("start (fork) to the first frame (ms)",
              spread(figure(&SessionFigures::firstFrameMs), "%.2f"), "< 10 ms", first < 10.0);
}

}  // namespace bench

namespace bench {

// Each run stands for one link rate and gets its own lines, without medians; a failed run doesn't
// stop the ones after it.
void PrintSlowLinkSection(const std::vector<SessionFigures>& runs) {
  std::printf(
      "\n2b. The same session over a slow link: the output read no faster than the rate given,\n"
      "   each key typed once the screen has come; one run each\n");
  for (const SessionFigures& r : runs) {
    std::string link = Format("%.0f KB/s", r.drainRate / 1000.0);
    if (!r.failure.empty()) {
      std::printf("  !! the run at %s failed: %s\n", link.c_str(), r.failure.c_str());
      continue;
    }
    double ratio = r.activeMs / r.pacedMs;
    PrintFigure(link + ": ratio wall / paced",
                Format("%.4f", ratio) + " (" + Format("%.1f", r.activeMs) + " / " +
                    Format("%.1f", r.pacedMs) + " ms)",
                "<= 1.02", ratio <= 1.02);
    PrintFigure(link + ": largest overrun of one stretch (ms)",
                Format("%.1f", r.worstExcessMs) + " after " + r.worstAfter);
    PrintFigure(link + ": bytes written to the terminal", Format("%.0f", r.bytes));
    // An empty mismatch means every compared screen agreed; otherwise the first difference is
    // printed.
    PrintFigure(link + ": every screen at a key wait and the last exact",
                r.screenMismatch.empty() ? "yes" : "no: " + r.screenMismatch, "exact",
                r.screenMismatch.empty());
  }
}

}  // namespace bench
