#pragma once

// The program entry: start-up, the main key loop and shut-down, on the bound
// console.

#include "app/form_file_io.h"

namespace app {

// Runs the whole program and ends it through the console's ExitProgram(0)
// after the closing credit. A failed form file ends it earlier, with the I/O
// error number. The form files are written through `io`, which outlives the
// run.
[[noreturn]] void RunProgram(const FormFileIo& io);

}  // namespace app
