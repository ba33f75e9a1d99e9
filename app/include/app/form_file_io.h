#pragma once

// Where the form files go and what writes them there: the folder and the
// machine's file io (screen/file_io.h), which the program entry chooses and
// passes to the saving code. A test passes a folder and an io of its own.

#include <string>
#include <string_view>

#include "screen/file_io.h"

namespace app {

// The io must outlive every use of this; the folder is the current one
// unless the command line or the environment names another.
struct FormFileIo {
  screen::FileIo& files;
  std::string folder = ".";

  // `fileName` in the folder; in the current folder the bare name says the
  // same.
  std::string PathOf(std::string_view fileName) const {
    return folder == "." ? std::string(fileName) : folder + "/" + std::string(fileName);
  }
};

}  // namespace app
