/*
 * Creates, fills and closes the three windows of the main screen: a backdrop with a menu panel and
 * an info panel on it. The windows are kept in globals, through which the menu and the saving
 * screen paint later, so OpenMainScreen has to run before them. It leaves the menu panel empty and
 * writes the usage text into the info panel.
 */
#include "app/main_screen.h"

#include <array>
#include <cstdint>

#include "dash_rule.h"
#include "screen/pstring.h"

namespace app {

toolkit::WindowPtr BackdropWindow;
toolkit::WindowPtr MenuWindow;
toolkit::WindowPtr InfoWindow;

namespace {

using screen::PString;

struct UsageLine {
  std::uint8_t attr;
  PString text;
};

// The double spaces are part of the text: they fill every line to 62.
const std::array<UsageLine, 7>& UsageText() {
  // Built on the first call and kept for later ones.
  static const std::array<UsageLine, 7> kText = {{
      {0x0B, "vorlaine application generator"},
      {0x08, PString(DashRule({4, 10, 9, 15, 9, 5, 2, 2}))},
      {0x03, "choose appform with lightbar, press enter to  edit. \"c\" in the"},
      {0x03, "right column indicates that it has been completed, a \"s\" means"},
      {0x03, "it will be  saved  (press  <ins> to toggle  savestate)... when"},
      {0x03, "applying as  ans/asc/rip/vga/lit  you _must_ attach  atleast 3"},
      {0x03, "examples of your finest art!!! forms are generated upon exit!!"},
  }};
  return kText;
}

// No title, no shadow, no saved background.
toolkit::WindowPtr CreatePanel(std::uint8_t x1, std::uint8_t y1, std::uint8_t x2, std::uint8_t y2,
                               const toolkit::ColourScheme& scheme) {
  return toolkit::Init(x1, y1, x2, y2, PString(), scheme, toolkit::BlockFrame, 0, false);
}

}  // namespace

void OpenMainScreen() {
  BackdropWindow = CreatePanel(1, 15, 80, 25, toolkit::PanelScheme);
  MenuWindow = CreatePanel(3, 16, 11, 24, toolkit::DarkScheme);
  InfoWindow = CreatePanel(13, 16, 78, 24, toolkit::DarkScheme);
  // The backdrop spans columns 1 to 80 and rows 15 to 25, which takes in both panels, so it opens
  // first and they land on top.
  BackdropWindow->Open(true, 0, 0);
  MenuWindow->Open(true, 0, 0);
  InfoWindow->Open(true, 0, 0);
  std::uint8_t row = 1;
  // The row is passed before it is stepped, so the seven lines land on rows 1 to 7.
  for (const UsageLine& line : UsageText()) InfoWindow->WriteCentred(row++, line.attr, line.text);
}

void CloseMainScreen() {
  toolkit::Done(MenuWindow);
  toolkit::Done(InfoWindow);
  toolkit::Done(BackdropWindow);
}

}  // namespace app
