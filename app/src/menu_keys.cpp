#include "app/menu_keys.h"

#include <cstdint>

#include "app/form_catalogue.h"
#include "app/main_menu.h"
#include "screen/console.h"
#include "screen/key_codes.h"

namespace app {

namespace {

using screen::kScanDown;
using screen::kScanIns;
using screen::kScanPgDn;
using screen::kScanPgUp;
using screen::kScanUp;

void Repeat(void (*move)(), int count) {
  for (int i = 0; i < count; ++i) move();
}

void HandleScanCode(std::uint8_t scanCode, const MenuCommands& commands) {
  switch (scanCode) {
    case kScanUp:
      commands.MoveBarUp();
      break;
    case kScanDown:
      commands.MoveBarDown();
      break;
    // The counts are fixed when the key arrives; the moves made once the bar
    // has reached the end do nothing.
    case kScanPgUp:
      Repeat(commands.MoveBarUp, Selected);
      break;
    case kScanPgDn:
      Repeat(commands.MoveBarDown, kFormKinds + 1 - Selected);
      break;
    case kScanIns:
      commands.ToggleSaveMark();
      break;
    default:
      break;
  }
}

}  // namespace

const MenuCommands& MenuOperations() {
  static const MenuCommands kOperations = {&MoveBarUp, &MoveBarDown, &ToggleSaveMark,
                                           &OpenSelectedForm};
  return kOperations;
}

bool HandleMenuKey(const MenuCommands& commands) {
  screen::Console& console = screen::BoundConsole();
  // Nothing else runs in the loop, so sleeping until a key comes looks the
  // same as polling for one, without the spinning.
  std::uint8_t key = console.NextKey();
  if (key == screen::kKeyExtended) {
    HandleScanCode(console.NextKey(), commands);
    return false;
  }
  if (key == screen::kKeyEsc) return true;
  if (key == screen::kKeyEnter) commands.OpenSelectedForm();
  return false;
}

}  // namespace app
