#pragma once

// A form file as it must come out, put together by hand from the file's
// layout: the banner, one line of label and value per field, the footer.

#include <string>
#include <vector>

namespace e2e {

// The lines of an artist form (19 fields) holding `values` from field 1 on;
// the other fields empty.
std::string ExpectedArtistFile(const std::vector<std::string>& values);

}  // namespace e2e
