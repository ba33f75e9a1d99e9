#include "app/form_file_writer.h"

#include <cerrno>
#include <cstdint>
#include <string>

#include "app/form_catalogue.h"
#include "app/form_files.h"

namespace app {
namespace {

// The board form carries the new user password in the clear: a new file of
// it is for its owner's eyes only.
constexpr int kBoardKind = 6;

std::uint32_t NewFileMode(int kind) {
  return kind == kBoardKind ? screen::kModeOwnerRead | screen::kModeOwnerWrite
                            : screen::kModeEveryoneReadWrite;
}

}  // namespace

int WriteFormFile(int kind, const FormFileIo& target) {
  const FormKindInfo& info = FormCatalogue(kind);
  const std::string name = target.PathOf(info.FileName);
  screen::FileIo& io = target.files;

  if (int error = io.CheckReplaceable(name)) return error;
  std::string tempName;
  int fd = -1;
  if (int error = io.CreateTemporary(name, NewFileMode(kind), tempName, fd)) return error;
  auto abandon = [&](int error) {
    io.Close(fd);
    io.Discard(tempName);
    return error;
  };

  // The banner and the footer go out a character at a time and each field
  // line whole, so a failure stops at the character or line it hit.
  for (char c : FormFileBanner()) {
    if (int error = io.Write(fd, std::string_view(&c, 1))) return abandon(error);
  }
  std::span<const PString> values = FormValues(kind);
  for (int field = 0; field < info.FieldCount; ++field) {
    std::string line(info.Layout[field].Label.view());
    line += values[field].view();
    line += "\r\n";
    if (int error = io.Write(fd, line)) return abandon(error);
  }
  for (char c : FormFileFooter()) {
    if (int error = io.Write(fd, std::string_view(&c, 1))) return abandon(error);
  }
  if (int error = io.Sync(fd)) return abandon(error);

  if (int error = io.Close(fd)) {
    io.Discard(tempName);
    return error;
  }
  if (int error = io.Rename(tempName, name)) {
    io.Discard(tempName);
    return error;
  }
  return 0;
}

int IoErrorNumber(int osError) {
  switch (osError) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return 5;
    default:
      return 101;  // disk write error: a full disk, EIO and everything else
  }
}

}  // namespace app
