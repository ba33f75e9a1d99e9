#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ncurses_peer.h"
#include "terminal/colour_mapping.h"
#include "terminal/cp437_glyphs.h"
#include "terminal/presenter.h"
#include "workloads.h"

namespace bench {
namespace {

terminal::TerminalCaps Caps(terminal::ColourMode mode) {
  terminal::TerminalCaps caps;
  caps.colour = mode;
  caps.utf8 = true;
  caps.synchronizedUpdate = false;  // ncurses sends no such brackets either
  return caps;
}

// Bytes our presenter sends for the frames of a workload after its first image.
std::size_t OurBytes(const Workload& w, terminal::ColourMode mode) {
  terminal::Presenter presenter(Caps(mode));
  std::size_t total = 0;
  if (w.fromBlank) {
    for (const auto& image : w.images) total += presenter.Frame(image).size();
    return total;
  }
  presenter.Frame(w.images[0]);
  for (std::size_t i = 1; i < w.images.size(); ++i) total += presenter.Frame(w.images[i]).size();
  return total;
}

PeerImage ForPeer(const terminal::ScreenImage& image) {
  auto colour = [&image](int pc) {
    screen::Rgb dac = image.dac[screen::DacIndexOfColour(pc)];
    return static_cast<short>(terminal::NearestPalette256(terminal::ScaleDacColour(dac)));
  };
  PeerImage out;
  for (int i = 0; i < 80 * 25; ++i) {
    std::uint8_t ch = image.video[i * 2];
    std::uint8_t attr = image.video[i * 2 + 1];
    PeerCell& c = out.cells[i];
    c.glyph = terminal::Cp437IsBlank(ch) ? U' ' : terminal::Cp437CodePoint(ch);
    c.foreground = colour(attr & 15);
    c.background = colour((attr >> 4) & 7);
    c.blink = (attr & 0x80) != 0;
  }
  out.cursorColumn = image.cursor.column;
  out.cursorRow = image.cursor.row;
  std::uint16_t shape = image.cursor.shape;
  out.cursorHidden = (shape & 0x2000) != 0 || ((shape >> 8) & 0x1F) > (shape & 0x1F);
  return out;
}

std::size_t PeerBytes(const Workload& w) {
  std::vector<PeerImage> images;
  for (const auto& image : w.images) images.push_back(ForPeer(image));
  std::vector<std::size_t> bytes = NcursesBytes(images);
  std::size_t total = 0;
  for (std::size_t i = w.fromBlank ? 0 : 1; i < bytes.size(); ++i) total += bytes[i];
  return total;
}

void EncodeWorkload(benchmark::State& state, const Workload* w, terminal::ColourMode mode) {
  for (auto _ : state) {
    state.PauseTiming();
    terminal::Presenter presenter(Caps(mode));
    if (!w->fromBlank) presenter.Frame(w->images[0]);
    state.ResumeTiming();
    for (std::size_t i = w->fromBlank ? 0 : 1; i < w->images.size(); ++i) {
      benchmark::DoNotOptimize(presenter.Frame(w->images[i]));
    }
  }
}

class Collector : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median") {
        times[r.benchmark_name()] = r.GetAdjustedRealTime();
      }
    }
  }
  std::map<std::string, double> times;  // ns per iteration
};

}  // namespace

void PrintOutputTable(int argc, char** argv) {
  std::vector<Workload> workloads = SessionWorkloads();
  for (const Workload& w : workloads) {
    benchmark::RegisterBenchmark(("encode/256/" + w.name).c_str(), EncodeWorkload, &w,
                                 terminal::ColourMode::Palette256);
    benchmark::RegisterBenchmark(("encode/24bit/" + w.name).c_str(), EncodeWorkload, &w,
                                 terminal::ColourMode::TrueColour);
  }
  benchmark::Initialize(&argc, argv);
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);

  std::printf("\nTerminal output per workload (bytes; encode time is the median per workload)\n");
  std::printf("%-18s %10s %10s %7s %10s %11s %11s\n", "workload", "ours 256", "ncurses", "ratio",
              "ours 24bit", "encode 256", "encode 24b");
  for (const Workload& w : workloads) {
    std::size_t ours = OurBytes(w, terminal::ColourMode::Palette256);
    std::size_t truecolour = OurBytes(w, terminal::ColourMode::TrueColour);
    std::size_t peer = PeerBytes(w);
    double t256 = collector.times["encode/256/" + w.name];
    double t24 = collector.times["encode/24bit/" + w.name];
    std::printf("%-18s %10zu %10zu %7.2f %10zu %9.1fus %9.1fus\n", w.name.c_str(), ours, peer,
                peer ? static_cast<double>(ours) / static_cast<double>(peer) : 0.0, truecolour,
                t256 / 1000.0, t24 / 1000.0);
  }
}

}  // namespace bench
