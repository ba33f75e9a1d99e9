#pragma once

// Terminal output per workload: the bytes the presenter sends against
// ncurses on the same frames, and the presenter's encoding time.

#include <vector>

#include "benchmark_times.h"
#include "workloads.h"

namespace bench {

// The workloads must outlive the benchmark run.
void RegisterEncodeBenchmarks(const std::vector<Workload>& workloads);

void PrintOutputSection(const std::vector<Workload>& workloads, const BenchmarkTimes& times);

}  // namespace bench
