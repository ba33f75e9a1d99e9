#pragma once

// The program entry: start-up, the main key loop and shut-down, on the bound
// console.

namespace app {

// Runs the whole program and ends it through the console's ExitProgram(0)
// after the closing credit. A failed form file ends it earlier, with the I/O
// error number.
[[noreturn]] void RunProgram();

}  // namespace app
