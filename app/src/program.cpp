#include "app/program.h"

#include <cstdlib>

#include "app/form_catalogue.h"
#include "app/form_files.h"
#include "app/main_menu.h"
#include "app/main_screen.h"
#include "app/menu_keys.h"
#include "app/picture_area.h"
#include "screen/console.h"
#include "screen/palette.h"
#include "screen/screen_primitives.h"

namespace app {

namespace {

// The state a fresh process starts with: every value empty, no marks, no
// windows.
void ResetProgramState() {
  ResetFormCatalogue();
  Selected = 0;
  MenuWindow.reset();
  InfoWindow.reset();
  BackdropWindow.reset();
}

void StartUp(screen::Console& console) {
  ResetProgramState();
  screen::SelectVideoBuffer();
  screen::SelectRectVideoBuffer();
  console.DisableBreakKey();  // Ctrl-C and Ctrl-Break now come in as key 3
  console.SetTextMode(3);
  screen::HideCursor();
  OpenMainScreen();
  Selected = 1;
  PaintMenu();
  ShowTitlePicture();
}

void RunMainLoop() {
  bool QuitRequested = false;
  while (!QuitRequested) QuitRequested = HandleMenuKey(MenuOperations());
}

[[noreturn]] void ShutDown(screen::Console& console, const FormFileIo& io) {
  SaveMarkedForms(io);
  screen::FadeToBlack();
  CloseMainScreen();
  // The mode set clears the screen and brings back the palette the fade took.
  console.SetTextMode(3);
  screen::HideCursor();
  console.PlaceCursor(1, 4);
  screen::FlashCentred(1, 0x03, "qel zentrik '97 v1.0 was coded for qel by");
  screen::FlashCentred(2, 0x0B, ".:Oo. vel^oth .oO:.");
  screen::RestoreCursor();
  console.ExitProgram(0);
}

}  // namespace

void RunProgram(const FormFileIo& io) {
  screen::Console& console = screen::BoundConsole();
  StartUp(console);
  RunMainLoop();
  ShutDown(console, io);
}

}  // namespace app
