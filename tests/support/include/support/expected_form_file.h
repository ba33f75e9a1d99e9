#pragma once

// A form file as it must come out, put together by hand from the file's
// layout: the banner, one line of label and value per field, the footer.

#include <string>
#include <vector>

namespace support {

// The lines of an artist form (19 fields) holding `values` from field 1 on;
// the other fields empty. `recruiter` (code page 437 bytes) is the address
// in the footer: the build's unless a run was given another.
std::string ExpectedArtistFile(const std::vector<std::string>& values,
                               const std::string& recruiter = RECRUITER_ADDRESS);

}  // namespace support
