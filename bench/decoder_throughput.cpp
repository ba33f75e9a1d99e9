/*
 * Times the key decoder over one long stream and prints the result. The registered benchmark
 * decodes the whole stream in each iteration, and the print step, run after the benchmarks, looks
 * up the median under the same name and turns it into rates.
 */
#include "decoder_throughput.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "bytestream/key_decoder.h"

namespace bench {
namespace {

constexpr const char* kName = "decode/mixed stream";
// What one read() of the terminal console takes at most.
constexpr std::size_t kReadSize = 4096;

std::string Decode(const KeyStream& stream) {
  bytestream::KeyDecoder decoder;
  std::string keys;
  std::string_view rest = stream.bytes;
  // One decoder takes all the pieces, as a cut may fall inside a key's sequence. A stream of
  // 10,000 bytes goes in as 4096, 4096 and 1808.
  while (!rest.empty()) {
    std::size_t n = std::min(rest.size(), kReadSize);
    decoder.Feed(rest.substr(0, n), 0, keys);
    rest.remove_prefix(n);
  }
  return keys;
}

void DecodeStream(benchmark::State& state, const KeyStream* stream) {
  for (auto _ : state) benchmark::DoNotOptimize(Decode(*stream));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream->bytes.size()));
}

}  // namespace

void RegisterDecoderBenchmark(const KeyStream& stream) {
  benchmark::RegisterBenchmark(kName, DecodeStream, &stream)->Unit(benchmark::kMillisecond);
}

void PrintDecoderSection(const KeyStream& stream, const BenchmarkTimes& times) {
  double seconds = times.MedianNanos(kName) / 1e9;
  std::printf("\n5. Key decoder on a %.1f MB mixed stream (%zu keys; read in %zu-byte pieces)\n",
              static_cast<double>(stream.bytes.size()) / 1e6, stream.keys, kReadSize);
  // The median is 0 when the benchmark did not run, and the rates below divide by it.
  if (seconds <= 0) {
    std::printf("  not measured\n");
    return;
  }
  std::printf("  %-44s %10.2f ms\n", "one pass over the stream (median)", seconds * 1e3);
  std::printf("  %-44s %10.1f M keys/s  (%.0f MB/s)\n", "throughput",
              static_cast<double>(stream.keys) / seconds / 1e6,
              static_cast<double>(stream.bytes.size()) / seconds / 1e6);
  // A further pass, outside the timing, checks that the measured work gives the right keys.
  if (Decode(stream) != stream.expected) {
    std::printf("  !! the decoder's keys differ from the keys the stream was made of\n");
  }
}

}  // namespace bench
