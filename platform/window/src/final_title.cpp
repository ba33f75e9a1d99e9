/*
 * Builds the closing window title from the folder and the names of the form files found there. The
 * directory scan yields a sorted list of bare file names, which the title builder joins with
 * commas; an empty list selects the wording that no form was written.
 */
#include "window/final_title.h"

#include <algorithm>
#include <system_error>

namespace window {
namespace {

constexpr std::string_view kFormSuffix = "_app.qel";

bool IsFormFile(const std::string& name) {
  // The strict comparison refuses a bare "_app.qel" and keeps the subtraction below from wrapping.
  return name.size() > kFormSuffix.size() &&
         name.compare(name.size() - kFormSuffix.size(), kFormSuffix.size(), kFormSuffix) == 0;
}

}  // namespace

std::string FinalTitle(const std::filesystem::path& folder, const std::vector<std::string>& forms) {
  std::error_code ignored;
  std::filesystem::path where = std::filesystem::absolute(folder, ignored).lexically_normal();
  // absolute() gives an empty path on failure, so the folder is then shown as it was passed.
  if (where.empty()) where = folder;
  std::string whereText = where.string();
  // A trailing "/." or "/" says nothing.
  while (whereText.size() > 1 && whereText.back() == '/') whereText.pop_back();
  if (forms.empty()) return "vorlaine-appgen: no form was written (folder " + whereText + ")";
  std::string names;
  for (const std::string& form : forms) names += (names.empty() ? "" : ", ") + form;
  return "vorlaine-appgen: " + names + " written to " + whereText;
}

std::vector<std::string> FormsWrittenSince(const std::filesystem::path& folder,
                                           std::filesystem::file_time_type since) {
  std::vector<std::string> forms;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (!IsFormFile(name) || !entry.is_regular_file(error)) continue;
    // The time is read before `error` is tested, so a file whose time cannot be read is left out.
    if (entry.last_write_time(error) >= since && !error) forms.push_back(name);
  }
  std::sort(forms.begin(), forms.end());
  return forms;
}

}  // namespace window
