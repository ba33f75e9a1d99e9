/*
 * Compares the bytes our presenter sends with those ncurses sends for the same images, and prints
 * them as a table with targets and a verdict. RegisterEncodeBenchmarks sets up one timed benchmark
 * per workload and colour mode; after they have run, PrintOutputSection counts the bytes afresh
 * and looks the times up by benchmark name. Both sides draw a workload's unmeasured images first,
 * so counts and times cover only what follows them. ncurses' frames are also replayed in a
 * terminal emulator, and the first difference in each colour depth is printed under the row.
 */
#include "output_table.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "bytestream/colour_mapping.h"
#include "bytestream/presenter.h"
#include "codepage/cp437_glyphs.h"
#include "figure_line.h"
#include "ncurses_peer.h"
#include "peer_check.h"
#include "peer_image.h"
#include "support/terminal_caps.h"

namespace bench {
namespace {

using bytestream::ColourMode;

// Our bytes over ncurses' in 256 colours must stay below this. Verdict and Targets spell 0.85 out
// in their texts, so a new value has to be changed there too.
constexpr double kRatioTarget = 0.85;

// Upper bounds in bytes (0 where the workload has none), for explicit 256
// colours, explicit 24-bit colour and the PC palette; and an upper bound of
// the PC palette's bytes against ncurses setting the same 16 colours.
struct Limits {
  std::size_t palette256 = 0;
  std::size_t trueColour = 0;
  std::size_t pcPalette = 0;
  double pcPaletteRatio = 0;
};

// Matches the workload's exact name, so a renamed workload falls through to the empty Limits and
// is held to the ratio alone. Short lists leave the remaining fields at 0: "typed character" gets
// 20 bytes in 256 colours and no bound in the other modes.
Limits LimitsOf(const std::string& name) {
  if (name == "typical session") return {0, 0, 0, 0.50};
  if (name == "first paint") return {5000, 8000, 3000};
  if (name == "title rise step" || name == "form drop step") return {150, 0};
  if (name == "light-bar move") return {60, 0};
  if (name == "typed character") return {20, 0};
  if (name == "fade pass") return {0, 8000, 400};
  if (name == "clear before credit") return {60, 60, 60};
  return {};
}

std::size_t FirstSent(const Workload& w) {
  return w.unmeasured;
}

// A presenter that has drawn the unmeasured images.
bytestream::Presenter Primed(const Workload& w, ColourMode mode) {
  // ncurses sends no synchronised-update brackets either.
  bytestream::Presenter presenter(support::UnbracketedCaps(mode));
  // The bytes are dropped, but the call has to be made: the presenter keeps what it has drawn, and
  // the next frame is encoded against it.
  for (std::size_t i = 0; i < w.unmeasured; ++i) presenter.Frame(w.images[i]);
  return presenter;
}

// Bytes our presenter sends for the frames of a workload.
std::size_t OurBytes(const Workload& w, ColourMode mode) {
  bytestream::Presenter presenter = Primed(w, mode);
  std::size_t total = 0;
  for (std::size_t i = FirstSent(w); i < w.images.size(); ++i) {
    total += presenter.Frame(w.images[i]).size();
  }
  return total;
}

struct PeerFigures {
  std::size_t bytes = 0;  // of the measured frames
  std::string mismatch;   // empty when ncurses showed every frame exactly
};

// Draws the unmeasured images through ncurses too, because a frame holds only what changes from
// the one before. The byte sum starts at the first measured frame, whereas the check needs the
// frames from 0 on to rebuild the screen.
PeerFigures Peer(const Workload& w, PeerColours colours) {
  std::vector<PeerImage> images;
  for (const auto& image : w.images) {
    images.push_back(ForPeer(image, colours));
  }
  std::vector<std::string> frames = NcursesFrames(images, colours);
  PeerFigures f;
  for (std::size_t i = FirstSent(w); i < frames.size(); ++i) f.bytes += frames[i].size();
  f.mismatch = PeerMismatch(images, frames, colours);
  return f;
}

// Times only the frames of the workload: the presenter that has drawn the
// image before is copied outside the timed part.
void EncodeWorkload(benchmark::State& state, const Workload* w, ColourMode mode) {
  // Encoding changes the presenter, so each iteration starts from a copy of the primed one; a
  // reused presenter would, from the second iteration on, encode the first image against the last.
  const bytestream::Presenter primed = Primed(*w, mode);
  for (auto _ : state) {
    bytestream::Presenter presenter = primed;
    auto start = std::chrono::steady_clock::now();
    for (std::size_t i = FirstSent(*w); i < w->images.size(); ++i) {
      benchmark::DoNotOptimize(presenter.Frame(w->images[i]));
    }
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    // UseManualTime makes the library take this figure in place of its own clock, which would
    // count the copy as well.
    state.SetIterationTime(spent.count());
  }
}

// Serves both as the registered name and as the key PrintOutputSection looks the median up by, so
// both have to be built here.
std::string BenchmarkName(const Workload& w, ColourMode mode) {
  const char* prefix = mode == ColourMode::TrueColour  ? "encode/24bit/"
                       : mode == ColourMode::PcPalette ? "encode/pcpal/"
                                                       : "encode/256/";
  return prefix + w.name;
}

// A peer that sent nothing gives 0.0 instead of a division by zero.
double Ratio(std::size_t ours, std::size_t peer) {
  return peer != 0 ? static_cast<double>(ours) / static_cast<double>(peer) : 0.0;
}

// Our bytes in each mode and ncurses' in each depth.
struct Row {
  std::size_t ours256 = 0, ours24 = 0, oursPal = 0;
  std::size_t peer256 = 0, peer24 = 0, peerPal = 0;
};

// Collects the missed targets into one string. The byte bounds are strict and the palette ratio is
// not: with a bound of 20, 19 bytes pass and 20 add " 256<20"; with a limit of 0.50, 50 bytes
// against 100 pass and 51 miss.
std::string Verdict(const Workload& w, const Row& r) {
  if (w.extra) return "(no target)";
  Limits limits = LimitsOf(w.name);
  std::string missed;
  if (Ratio(r.ours256, r.peer256) >= kRatioTarget) missed += " ratio<0.85";
  auto bound = [&missed](std::size_t limit, std::size_t bytes, const char* what) {
    if (limit != 0 && bytes >= limit) missed += std::string(" ") + what + std::to_string(limit);
  };
  bound(limits.palette256, r.ours256, "256<");
  bound(limits.trueColour, r.ours24, "24bit<");
  bound(limits.pcPalette, r.oursPal, "pal<");
  auto ratio = [&missed](double limit, double ratio, const char* what) {
    if (limit != 0 && ratio > limit) missed += std::string(" ") + what + Format("%.2f", limit);
  };
  ratio(limits.pcPaletteRatio, Ratio(r.oursPal, r.peerPal), "pal/ncPal<=");
  return missed.empty() ? "ok" : "MISSED" + missed;
}

std::string Micros(double nanos) {
  if (nanos <= 0) return "-";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1fus", nanos / 1000.0);
  return buffer;
}

// Lists the limits Verdict tests, leaving out those that are 0: "first paint" gives "ratio<0.85,
// 256<5000, 24bit<8000, pal<3000".
std::string Targets(const Workload& w) {
  if (w.extra) return "";
  Limits limits = LimitsOf(w.name);
  std::string s = "ratio<0.85";
  if (limits.palette256 != 0) s += ", 256<" + std::to_string(limits.palette256);
  if (limits.trueColour != 0) s += ", 24bit<" + std::to_string(limits.trueColour);
  if (limits.pcPalette != 0) s += ", pal<" + std::to_string(limits.pcPalette);
  if (limits.pcPaletteRatio != 0) s += ", pal/ncPal<=" + Format("%.2f", limits.pcPaletteRatio);
  return s;
}

}  // namespace

void RegisterEncodeBenchmarks(const std::vector<Workload>& workloads) {
  for (const Workload& w : workloads) {
    for (ColourMode mode :
         {ColourMode::Palette256, ColourMode::TrueColour, ColourMode::PcPalette}) {
      // &w points into the caller's vector, since the loop takes references; the benchmark reads
      // it when it runs, after this function has returned.
      benchmark::RegisterBenchmark(BenchmarkName(w, mode).c_str(), EncodeWorkload, &w, mode)
          ->UseManualTime()
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

void PrintOutputSection(const std::vector<Workload>& workloads, const BenchmarkTimes& times) {
  std::printf(
      "\n1. Terminal output per workload: bytes sent in explicit 256 colours, in 24-bit and in\n"
      "   the PC palette (16 indexed colours set by OSC 4), against ncurses on the same frames\n"
      "   (extended pairs in 256 colours, xterm-direct in 24-bit, the 16 colours set with\n"
      "   init_color for the palette; every frame it sent checked cell by cell in libvterm);\n"
      "   the median time our presenter takes to encode them\n");
  std::printf("%-20s %6s %8s %8s %6s %8s %8s %6s %8s %8s %6s %9s %9s  %-44s %s\n", "workload",
              "frames", "ours256", "nc256", "ratio", "ours24b", "nc24b", "ratio", "oursPal",
              "ncPal", "ratio", "enc256", "encPal", "targets", "verdict");
  bool extras = false;
  for (const Workload& w : workloads) {
    // The heading is printed once, before the first extra workload, so the extras have to stand
    // last in the vector for it to divide the table.
    if (w.extra && !extras) {
      extras = true;
      std::printf("  beside them:\n");
    }
    PeerFigures peer = Peer(w, PeerColours::Palette256);
    PeerFigures direct = Peer(w, PeerColours::Direct);
    PeerFigures palette = Peer(w, PeerColours::Palette16);
    Row r;
    r.ours256 = OurBytes(w, ColourMode::Palette256);
    r.ours24 = OurBytes(w, ColourMode::TrueColour);
    r.oursPal = OurBytes(w, ColourMode::PcPalette);
    r.peer256 = peer.bytes;
    r.peer24 = direct.bytes;
    r.peerPal = palette.bytes;
    std::string t256 = Micros(times.MedianNanos(BenchmarkName(w, ColourMode::Palette256)));
    std::string tPal = Micros(times.MedianNanos(BenchmarkName(w, ColourMode::PcPalette)));
    std::printf("%-20s %6zu %8zu %8zu %6.2f %8zu %8zu %6.2f %8zu %8zu %6.3f %9s %9s  %-44s %s\n",
                w.name.c_str(), w.images.size() - FirstSent(w), r.ours256, r.peer256,
                Ratio(r.ours256, r.peer256), r.ours24, r.peer24, Ratio(r.ours24, r.peer24),
                r.oursPal, r.peerPal, Ratio(r.oursPal, r.peerPal), t256.c_str(), tPal.c_str(),
                Targets(w).c_str(), Verdict(w, r).c_str());
    if (!w.defect.empty()) {
      std::printf("  !! %s: the frames are not what the name says: %s\n", w.name.c_str(),
                  w.defect.c_str());
    }
    for (const PeerFigures* p : {&peer, &direct, &palette}) {
      if (!p->mismatch.empty()) {
        std::printf("  !! %s: ncurses (%s) did not show %s\n", w.name.c_str(),
                    p == &peer     ? "256"
                    : p == &direct ? "24-bit"
                                   : "16 set",
                    p->mismatch.c_str());
      }
    }
  }
}

}  // namespace bench
