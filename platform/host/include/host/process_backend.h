#pragma once

// What the backends that run as a process of the host share: the console's
// time from the host's monotonic clock since the backend began, and the two
// ways the run ends, each after the backend has put back what it changed.

#include <cstdint>
#include <string_view>

#include "screen/console_backend.h"

namespace host {

// How the run ends: with `code` (and `report` for stderr), or, when
// `signal` is not 0, as that signal ends a process.
struct ProcessEnd {
  int code = 0;
  std::string_view report;
  int signal = 0;
};

class ProcessBackend : public screen::ConsoleBackend {
 public:
  screen::Nanos Now() const final;
  [[noreturn]] void End(int code, std::string_view report) override;
  [[noreturn]] void EndBySignal(int signal) override;

 protected:
  ProcessBackend();

 private:
  // Puts back what the backend changed, just before the process ends.
  virtual void PutBack(const ProcessEnd& end) = 0;

  std::int64_t clockOrigin_ = 0;  // CLOCK_MONOTONIC at start, in ns
};

}  // namespace host
