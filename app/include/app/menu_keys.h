#pragma once

// What a key does in the main menu.

namespace app {

// The operations the menu keys run. The main loop passes MenuOperations();
// anything else is a stand-in that watches the calls.
struct MenuCommands {
  void (*MoveBarUp)();
  void (*MoveBarDown)();
  void (*ToggleSaveMark)();
  void (*OpenSelectedForm)();
};

const MenuCommands& MenuOperations();

// Reads one key, sleeping until it comes, and acts on it: Up, Down, PgUp,
// PgDn, Ins, Enter. Returns true for Esc; every other key means nothing.
bool HandleMenuKey(const MenuCommands& commands);

}  // namespace app
