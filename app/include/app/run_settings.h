#pragma once

// The settings a run takes from its command line and environment: the
// recruiter's address and the folder the form files go to. Both come from
// outside, so each is checked before the screen is touched.

#include <optional>
#include <string>
#include <string_view>

#include "screen/file_io.h"
#include "screen/pstring.h"

namespace app {

// The saving screen centres the address and 42 more characters between
// frame columns 65 apart: a longer address would lose its first character
// to the frame, or blank the line. The group would never get mail.
inline constexpr std::size_t kMaxRecruiterAddress = 22;

// `utf8` as code page 437 bytes in `address`. The reason it is refused
// otherwise: empty, too long, not UTF-8, a control character, or a
// character the code page lacks.
std::optional<std::string> ParseRecruiterAddress(std::string_view utf8, screen::PString& address);

// Why `path` cannot take the form files: empty, holding a control
// character, too long for the files' names, missing, not a folder, or one
// the user may not create files in, as `files` finds it. Nothing when it
// can.
std::optional<std::string> CheckOutputFolder(std::string_view path, screen::FileIo& files);

// `text` with every byte outside printable ASCII written as \xNN, so that a
// value quoted in a message cannot drive the terminal it is shown on.
std::string Printable(std::string_view text);

}  // namespace app
