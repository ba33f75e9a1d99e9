#pragma once

// The heap running out. A reserve is taken when the handler is installed;
// the first failed allocation gives it back, has the file that was being
// written removed (the host's part: the caller passes it in), and ends the run through the bound
// console's EndByHeapOverflow: the end hook (which saves the user's forms) runs on the memory the
// reserve made free, then run-time error 203 follows. Should the end hook itself run out, the run
// ends with 203 at once.

namespace screen {

// Call once the console is bound. `removeUnfinishedFile` (may be nullptr)
// runs first, on a full heap: it must allocate nothing.
void InstallHeapOverflowHandler(void (*removeUnfinishedFile)());

}  // namespace screen
