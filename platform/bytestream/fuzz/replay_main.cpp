// Runs a fuzz target without libFuzzer, so that the normal build and its
// sanitizer build check the same properties in every test run: first every
// input named on the command line (files, or directories of them: the seed
// corpus, a saved failure), then, until the time is up, pseudo-random and
// mutated inputs from a fixed seed, so that a failure comes back on the
// next run. A failing input is saved as <program>-failure in the working
// directory; run the program on that file alone to see it again.
//
//   <program> [--seconds=S] [--seed=N] [path...]

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_UNDEFINED__)
#define VORLAINE_REPLAY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define VORLAINE_REPLAY_SANITIZED 1
#endif
#endif
#ifdef VORLAINE_REPLAY_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

// What runs now, kept where the crash handlers can reach it without
// allocating.
const Input* gRunning = nullptr;
char gFailurePath[4096];
char gRunningName[512];

void WriteAll(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n <= 0) return;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
}

void WriteText(const char* text) {
  WriteAll(2, text, std::strlen(text));
}

// Only async-signal-safe calls: this runs in a signal handler or in the
// sanitizer's death callback.
void SaveRunningInput() {
  if (!gRunning) return;
  int fd = open(gFailurePath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    WriteAll(fd, gRunning->data(), gRunning->size());
    close(fd);
  }
  WriteText("\nfailing input: ");
  WriteText(gRunningName);
  WriteText("\nsaved as ");
  WriteText(gFailurePath);
  WriteText("\n");
  gRunning = nullptr;
}

void OnFatalSignal(int signal) {
  SaveRunningInput();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void InstallCrashHandlers() {
  std::signal(SIGABRT, OnFatalSignal);
#ifdef VORLAINE_REPLAY_SANITIZED
  // The sanitizers report memory faults themselves and then call this.
  __sanitizer_set_death_callback(SaveRunningInput);
#else
  for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(s, OnFatalSignal);
#endif
}

void Run(const Input& input, const std::string& name) {
  std::snprintf(gRunningName, sizeof gRunningName, "%s", name.c_str());
  gRunning = &input;
  LLVMFuzzerTestOneInput(input.data(), input.size());
  gRunning = nullptr;
}

Input ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Input(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files in name order, so that every run sees the same sequence.
std::vector<std::filesystem::path> InputFiles(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> files;
  if (std::filesystem::is_directory(path)) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
  } else {
    files.push_back(path);
  }
  return files;
}

// New inputs: random bytes, or a corpus input changed a few times over the
// ways libFuzzer changes them (bytes flipped, set, inserted, erased, runs
// copied within an input or from another one).
class Mutator {
 public:
  Mutator(std::uint64_t seed, const std::vector<Input>& corpus) : random_(seed), corpus_(corpus) {}

  Input Next() {
    if (corpus_.empty() || Pick(0, 3) == 0) return RandomInput();
    Input input = corpus_[Pick(0, corpus_.size() - 1)];
    for (std::size_t n = Pick(1, 8); n > 0; --n) Mutate(input);
    if (input.size() > kLongest) input.resize(kLongest);
    return input;
  }

 private:
  static constexpr std::size_t kLongest = 4096;

  std::size_t Pick(std::size_t low, std::size_t high) {
    return std::uniform_int_distribution<std::size_t>(low, high)(random_);
  }
  std::uint8_t AnyByte() { return static_cast<std::uint8_t>(Pick(0, 255)); }

  Input RandomInput() {
    Input input(Pick(0, 1) == 0 ? Pick(0, 64) : Pick(0, 1024));
    for (std::uint8_t& b : input) b = AnyByte();
    return input;
  }

  void Mutate(Input& input) {
    switch (Pick(0, 5)) {
      case 0:
        if (!input.empty()) input[Pick(0, input.size() - 1)] ^= 1 << Pick(0, 7);
        break;
      case 1:
        if (!input.empty()) input[Pick(0, input.size() - 1)] = AnyByte();
        break;
      case 2:
        input.insert(input.begin() + Pick(0, input.size()), AnyByte());
        break;
      case 3:
        if (!input.empty()) {
          std::size_t at = Pick(0, input.size() - 1);
          std::size_t n = Pick(1, std::min<std::size_t>(16, input.size() - at));
          input.erase(input.begin() + at, input.begin() + at + n);
        }
        break;
      case 4:
        if (!input.empty()) CopyRun(Input(input), input);
        break;
      default:
        CopyRun(corpus_[Pick(0, corpus_.size() - 1)], input);
        break;
    }
  }

  // Inserts a run of `from` somewhere in `into`.
  void CopyRun(const Input& from, Input& into) {
    if (from.empty()) return;
    std::size_t at = Pick(0, from.size() - 1);
    std::size_t n = Pick(1, std::min<std::size_t>(64, from.size() - at));
    into.insert(into.begin() + Pick(0, into.size()), from.begin() + at, from.begin() + at + n);
  }

  std::mt19937_64 random_;
  const std::vector<Input>& corpus_;
};

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3;
  std::uint64_t seed = 1;
  std::vector<std::filesystem::path> paths;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--seconds=", 0) == 0) {
      seconds = std::atof(arg.c_str() + 10);
    } else if (arg.rfind("--seed=", 0) == 0) {
      seed = std::strtoull(arg.c_str() + 7, nullptr, 10);
    } else {
      paths.emplace_back(arg);
    }
  }
  std::snprintf(gFailurePath, sizeof gFailurePath, "%s-failure",
                std::filesystem::path(argv[0]).filename().c_str());
  InstallCrashHandlers();

  std::vector<Input> corpus;
  for (const auto& path : paths) {
    for (const auto& file : InputFiles(path)) {
      corpus.push_back(ReadFile(file));
      Run(corpus.back(), file.string());
    }
  }

  Mutator mutator(seed, corpus);
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::size_t generated = 0;
  while (std::chrono::steady_clock::now() < end) {
    Input input = mutator.Next();
    Run(input, "generated input " + std::to_string(generated) + " of seed " + std::to_string(seed));
    ++generated;
  }
  std::printf("%zu inputs from files, %zu generated from seed %llu in %.1f s: all passed\n",
              corpus.size(), generated, static_cast<unsigned long long>(seed), seconds);
  return 0;
}
