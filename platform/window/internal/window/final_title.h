#pragma once

// What the window's title says once the run has ended in it: where the
// forms went, so that a user who started it from a desktop menu finds them.
// The console's own last screen (the credit) stays as the program drew it.

#include <filesystem>
#include <string>
#include <vector>

namespace window {

// The title for the form files `forms` written into `folder`.
std::string FinalTitle(const std::filesystem::path& folder, const std::vector<std::string>& forms);

// The form files (NAME_app.qel) in `folder` last written at or after
// `since`, sorted by name; none when the folder cannot be read.
std::vector<std::string> FormsWrittenSince(const std::filesystem::path& folder,
                                           std::filesystem::file_time_type since);

}  // namespace window
