// The benchmarks of vorlaine-appgen: terminal output against ncurses, a
// whole session of the real program in a pseudo-terminal, its idle cost, its
// key latency, and the key decoder's throughput, printed as one table.
// Measures only: a missed target is reported, never an error.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "benchmark_times.h"
#include "decoder_throughput.h"
#include "key_stream.h"
#include "output_table.h"
#include "responsiveness.h"
#include "session_run.h"
#include "support/scratch_dir.h"
#include "workloads.h"

namespace {

struct Options {
  std::string appgen = APPGEN_PATH;
  int sessions = 3;
  bench::ResponsivenessOptions keys;
};

// Takes our own flags out of argv; the rest are Google Benchmark's.
Options TakeOptions(int& argc, char** argv) {
  Options o;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&a](std::string_view flag) { return std::string(a.substr(flag.size())); };
    if (a.rfind("--appgen=", 0) == 0) {
      o.appgen = value("--appgen=");
    } else if (a.rfind("--sessions=", 0) == 0) {
      o.sessions = std::atoi(value("--sessions=").c_str());
    } else if (a.rfind("--character-keys=", 0) == 0) {
      o.keys.characterKeys = std::atoi(value("--character-keys=").c_str());
    } else if (a.rfind("--esc-keys=", 0) == 0) {
      o.keys.escKeys = std::atoi(value("--esc-keys=").c_str());
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  Options options = TakeOptions(argc, argv);
  support::ScratchDir scratch;
  // The headless runs write their form files into the current directory.
  if (scratch.path().empty() || chdir(scratch.path().c_str()) != 0) {
    std::fprintf(stderr, "vorlaine_bench: no scratch directory\n");
    return 1;
  }
  std::fprintf(stderr, "vorlaine_bench: measuring (about two minutes)...\n");

  std::vector<bench::Workload> workloads = bench::SessionWorkloads();
  std::filesystem::path typical = scratch / "typical-session";
  std::filesystem::create_directories(typical);
  workloads.insert(workloads.begin(), bench::TypicalSessionWorkload(typical.string()));
  const bench::KeyStream stream = bench::MixedKeyStream(1 << 20);
  bench::RegisterEncodeBenchmarks(workloads);
  bench::RegisterDecoderBenchmark(stream);
  benchmark::Initialize(&argc, argv);
  bench::BenchmarkTimes times;
  benchmark::RunSpecifiedBenchmarks(&times);

  std::vector<bench::SessionFigures> sessions;
  for (int i = 0; i < options.sessions; ++i) {
    std::filesystem::path dir = scratch / ("session-" + std::to_string(i + 1));
    std::filesystem::create_directories(dir);
    sessions.push_back(bench::RunScriptedSession(options.appgen, dir));
  }
  std::vector<bench::SessionFigures> slowLinks;
  for (double rate : {125'000.0, 32'000.0}) {
    std::filesystem::path dir = scratch / ("slow-link-" + std::to_string(static_cast<int>(rate)));
    std::filesystem::create_directories(dir);
    slowLinks.push_back(bench::RunScriptedSession(options.appgen, dir, rate));
  }
  bench::Responsiveness responsiveness =
      bench::MeasureResponsiveness(options.appgen, scratch.path(), options.keys);

  double load[1] = {0};
  getloadavg(load, 1);
  std::printf("vorlaine-appgen benchmarks (%u hardware threads, load average %.1f at the end)\n",
              std::thread::hardware_concurrency(), load[0]);
  bench::PrintOutputSection(workloads, times);
  bench::PrintSessionSection(sessions);
  bench::PrintSlowLinkSection(slowLinks);
  bench::PrintIdleSection(responsiveness);
  bench::PrintLatencySection(responsiveness);
  bench::PrintDecoderSection(stream, times);
  if (chdir("/") != 0) return 0;  // leave the scratch directory before it goes
  return 0;
}
