/*
 * Counts time from construction and ends the run in two steps: PutBack comes first, because the
 * host call after it never returns.
 */
#include "host/process_backend.h"

#include "host/process.h"

namespace host {

ProcessBackend::ProcessBackend() : clockOrigin_(MonotonicNanos()) {}

screen::Nanos ProcessBackend::Now() const {
  return MonotonicNanos() - clockOrigin_;
}

void ProcessBackend::End(int code, std::string_view report) {
  PutBack(ProcessEnd{.code = code, .report = report, .signal = 0});
  EndProcess(code, report);
}

void ProcessBackend::EndBySignal(int signal) {
  // The code 0 is only a placeholder: the signal decides how the process ends.
  PutBack(ProcessEnd{.code = 0, .report = {}, .signal = signal});
  DieOfSignal(signal);
}

}  // namespace host
