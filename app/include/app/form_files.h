#pragma once

// The form files and the saving screen.

#include <string>
#include <string_view>

#include "app/form_file_io.h"
#include "screen/pstring.h"

namespace app {

// The recruiter's address: the build's default until the command line or
// the environment gives another at start-up.
extern screen::PString RecruiterAddress;

// The 10 banner lines that open every form file, each ended by CR LF.
std::string_view FormFileBanner();
// The 4 footer lines that close every form file; the last has no line end.
// 239 bytes plus the length of RecruiterAddress.
std::string FormFileFooter();

// Turns InfoWindow into the saving screen, writes every marked form through
// `io` (into its folder) and waits for a key. When a file fails, the other marked forms are still
// written; then each failure is reported on stderr and the run ends with the
// I/O error number of the first one.
void SaveMarkedForms(const FormFileIo& io);

// The same writing without the key wait, for a run that a hang-up, a
// termination request or an interrupt ends.
void SaveMarkedFormsUnattended(const FormFileIo& io);

}  // namespace app
