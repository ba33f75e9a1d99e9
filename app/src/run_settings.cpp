/*
 * Checks the settings of a run before they are used. Both checks return nothing for a good value,
 * or else a predicate such as "is empty", to be put after the setting's name. The recruiter
 * address is also converted from UTF-8 to code page 437, while the folder is kept as raw bytes.
 */
#include "app/run_settings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "app/form_catalogue.h"
#include "codepage/unicode_to_cp437.h"
#include "codepage/utf8.h"

namespace app {

namespace {

bool IsControl(char32_t c) {
  // Takes in DEL and the C1 controls, 0x80 to 0x9F, as well as those below the space.
  return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// The longest name a form file's temporary file may take in the folder.
std::size_t LongestTemporaryName() {
  std::size_t longest = 0;
  for (int kind = 1; kind <= kFormKinds; ++kind) {
    longest = std::max(longest, std::strlen(FormCatalogue(kind).FileName));
  }
  return longest + screen::kTemporaryNameExtra;
}

}  // namespace

std::optional<std::string> ParseRecruiterAddress(std::string_view utf8, screen::PString& address) {
  if (utf8.empty()) return "is empty";
  std::optional<std::u32string> characters = codepage::DecodeUtf8(utf8);
  if (!characters) return "is not valid UTF-8";
  // Each character becomes one code page 437 byte, so this limit also bounds the bytes stored.
  if (characters->size() > kMaxRecruiterAddress) {
    return "is longer than " + std::to_string(kMaxRecruiterAddress) + " characters";
  }
  screen::PString bytes;
  for (std::size_t i = 0; i < characters->size(); ++i) {
    const char32_t c = (*characters)[i];
    const std::string where = " at character " + std::to_string(i + 1);
    if (IsControl(c)) return "has a control character" + where;
    std::optional<std::uint8_t> byte = codepage::UnicodeToCp437(c);
    if (!byte) return "has a character that code page 437 lacks" + where;
    bytes.Append(static_cast<char>(*byte));
  }
  // Assigned only once every character has passed, so a rejected value leaves the caller's address
  // as it was.
  address = bytes;
  return std::nullopt;
}

std::optional<std::string> CheckOutputFolder(std::string_view path, screen::FileIo& files) {
  if (path.empty()) return "is empty";
  // Bytes, not characters: a folder's name need not be UTF-8.
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return "has a control character";
  }
  // Found out now, not when the marked forms are to be written at the end.
  const std::size_t name = LongestTemporaryName();
  // PATH_MAX counts the ending null, and the 1 is for the slash. With a PATH_MAX of 4096 and a
  // 20-byte name, a 4074-byte path adds up to 4095 and passes; 4075 bytes make 4096 and are
  // refused.
  if (name > NAME_MAX || path.size() + 1 + name >= PATH_MAX) {
    return "is too long for the form files' names (at most " +
           std::to_string(PATH_MAX - 1 - 1 - name) + " bytes)";
  }
  switch (const int error = files.CheckFolder(std::string(path))) {
    case 0:
      return std::nullopt;
    case ENOENT:
      return "does not exist";
    case screen::kNotAFolder:
      return "is not a folder";
    case screen::kFolderNotWritable:
      return "cannot be written: this user may not create files in it";
    case EROFS:
      return "is on a read-only file system";
    default:
      return std::string("cannot be reached: ") + std::strerror(error);
  }
}

std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, so an escape can't be confused with the text itself: a newline
    // gives \x0A, a backslash \x5C.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out += c;
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out;
}

}  // namespace app
