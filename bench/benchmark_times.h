#pragma once

// Google Benchmark's runs collected quietly, so that the figures land in the
// one table the benchmarks print rather than in Google Benchmark's own.

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

class BenchmarkTimes : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override;

  // The median over the repetitions (or the one run) of the benchmark
  // registered as `name`, in nanoseconds per iteration; 0 when it did not run.
  double MedianNanos(const std::string& name) const;

 private:
  std::map<std::string, double> medians_;
};

}  // namespace bench
