#pragma once

// One form file: the banner, a line of label and value per field, and the
// footer, written to a new file that then replaces the old one whole.

#include "app/form_file_io.h"

namespace app {

// Writes the form file of `kind` (1-7) under its name in the io's folder.
// On success the name holds the complete new file, with the permission bits
// of the file it replaced; a new file is 0666 less the umask, but 0600 less
// the umask for the board form, which holds a password. On a failure whatever had that name is left
// as it was and no temporary file stays. Returns 0 or the errno value of the step that failed.
int WriteFormFile(int kind, const FormFileIo& io);

// The classic I/O error number for an errno value: 2 file not found, 3 path
// not found, 4 too many open files, 5 access denied, 101 disk write error
// (also a full disk and anything else).
int IoErrorNumber(int osError);

}  // namespace app
