/*
 * Joins the console's backend and the program's file writes to one in-memory folder, a
 * function-local static built on first use.
 */
#include "web/create_console.h"

#include "web/memory_folder.h"
#include "web/web_console.h"

namespace web {
namespace {

MemoryFolder& TheFolder() {
  static MemoryFolder folder;
  return folder;
}

}  // namespace

std::unique_ptr<screen::Console> CreateConsole(SessionKeeper keeper) {
  return std::make_unique<screen::Console>(std::make_unique<WebBackend>(keeper, TheFolder()));
}

screen::FileIo& PageFolder() {
  return TheFolder();
}

}  // namespace web
