#pragma once

// The key decoder's throughput on a long mixed stream, read in the pieces
// the terminal console reads.

#include "benchmark_times.h"
#include "key_stream.h"

namespace bench {

// The stream must outlive the benchmark run.
void RegisterDecoderBenchmark(const KeyStream& stream);

void PrintDecoderSection(const KeyStream& stream, const BenchmarkTimes& times);

}  // namespace bench
