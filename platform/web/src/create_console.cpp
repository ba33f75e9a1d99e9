#include "web/create_console.h"

#include <sys/stat.h>
#include <unistd.h>

#include "web/web_console.h"

namespace web {
namespace {

// In the page's in-memory file system; nothing else is written there.
const char* kFormFolder = "/forms";

}  // namespace

std::unique_ptr<screen::Console> CreateConsole(SessionKeeper keeper) {
  mkdir(kFormFolder, 0777);
  // Should it fail, the forms go to the root folder, in memory as well.
  if (chdir(kFormFolder) != 0) kFormFolder = "/";
  return std::make_unique<screen::Console>(std::make_unique<WebBackend>(keeper, kFormFolder));
}

}  // namespace web
