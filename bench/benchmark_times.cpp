/*
 * Keeps one time per benchmark name: the median when a benchmark is repeated, otherwise its single
 * run.
 */
#include "benchmark_times.h"

namespace bench {

void BenchmarkTimes::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& r : runs) {
    if (r.error_occurred) continue;
    const std::string& name = r.run_name.function_name;
    bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
    if (single || (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")) {
      // The time comes in the run's own unit; 2.5 ms divided by 1000 is 0.0025 s, stored as
      // 2,500,000 ns.
      double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      medians_[name] = seconds * 1e9;
    }
  }
}

double BenchmarkTimes::MedianNanos(const std::string& name) const {
  auto it = medians_.find(name);
  return it == medians_.end() ? 0.0 : it->second;
}

}  // namespace bench
