#include "app/menu_keys.h"

#include <cstdint>

#include "app/form_catalogue.h"
#include "app/main_menu.h"
#include "screen/console.h"

namespace app {

namespace {

constexpr std::uint8_t kExtendedKey = 0;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kScanUp = 72;
constexpr std::uint8_t kScanPgUp = 73;
constexpr std::uint8_t kScanDown = 80;
constexpr std::uint8_t kScanPgDn = 81;
constexpr std::uint8_t kScanIns = 82;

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
  if (key == kExtendedKey) {
    HandleScanCode(console.NextKey(), commands);
    return false;
  }
  if (key == kEsc) return true;
  if (key == kEnter) commands.OpenSelectedForm();
  return false;
}

}  // namespace app
