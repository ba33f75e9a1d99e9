#include "screen/heap_overflow.h"

#include <cstdlib>
#include <new>

#include "screen/console.h"

namespace screen {
namespace {

// Enough for the end hook to write every form file and for the backend to
// show its last frame. Only its first page is ever touched, so it costs
// address space, not resident memory.
constexpr std::size_t kHeapReserveBytes = 512 * 1024;

void* gReserve = nullptr;
void (*gRemoveUnfinishedFile)() = nullptr;

void OnHeapOverflow() {
  // Whatever was being written is never finished: the allocation that
  // failed does not return.
  if (gRemoveUnfinishedFile != nullptr) gRemoveUnfinishedFile();
  if (gReserve == nullptr) BoundConsole().RunTimeError(203);
  std::free(gReserve);
  gReserve = nullptr;
  BoundConsole().EndByHeapOverflow();
}

}  // namespace

void InstallHeapOverflowHandler(void (*removeUnfinishedFile)()) {
  gRemoveUnfinishedFile = removeUnfinishedFile;
  if (gReserve == nullptr) gReserve = std::malloc(kHeapReserveBytes);
  std::set_new_handler(OnHeapOverflow);
}

}  // namespace screen
