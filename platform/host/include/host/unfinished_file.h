#pragma once

// The one file that a write has under way and that must not outlive a run
// which dies before the write is done (a temporary file that would have
// replaced a form file). Its name is noted before the file is created and
// forgotten once the file is gone or carries its final name; a backend's
// fatal-signal path (host/signal_policy.h) and the heap's last resort
// remove it. The one writer is the program itself, the one other reader a
// signal handler.

#include <cstddef>
#include <string_view>

namespace host {

// The longest path that can be noted, in bytes.
inline constexpr std::size_t kUnfinishedFilePathMax = 4095;

// Notes `path` (relative to the current directory, or absolute) as the file
// under way, replacing any noted before. False, and nothing noted, when the
// path is longer than kUnfinishedFilePathMax or holds a NUL.
bool NoteUnfinishedFile(std::string_view path);
// The file is finished or removed: nothing is to be removed any more.
void ForgetUnfinishedFile();
// Removes the noted file, if any, and forgets it. Async-signal-safe.
void RemoveUnfinishedFile();

}  // namespace host
