#include <cstring>
#include <string>

#include "app/form_catalogue.h"
#include "app/form_file_io.h"
#include "app/form_file_writer.h"
#include "app/form_files.h"
#include "app/main_screen.h"
#include "dash_rule.h"
#include "screen/console.h"
#include "screen/screen_primitives.h"

namespace app {
namespace {

constexpr std::uint8_t kText = 0x0B;    // light cyan on black
constexpr std::uint8_t kLegend = 0x03;  // cyan on black
constexpr std::uint8_t kRule = 0x08;    // dark grey on black
constexpr std::uint8_t kNameColumn = 10;
constexpr std::uint8_t kNameRow = 5;

void PaintSavingScreen(toolkit::Window& info) {
  info.Clear();
  info.WriteCentred(1, kText, "please zip all applicationforms (along with  atleast 3 of your");
  info.WriteCentred(2, kText, "finest prods, if applying as an artist that is) and send it to");
  PString contact = RecruiterAddress;
  contact.Append(" or contact  him on irc... /whois brannoc*");
  info.WriteCentred(3, kText, contact);
  info.WriteCentred(4, kRule, PString(DashRule({4, 10, 9, 15, 9, 5, 2, 2})));
  info.WriteAt(2, kNameRow, kLegend, "saving:");
}

// Writes every marked form in kind order, showing each name while its file
// is written. A failed file does not stop the others; the report lists each
// failure on a line of its own. Returns the I/O error number of the first
// failure, or 0.
int WriteMarkedForms(const FormFileIo& io, toolkit::Window* info, bool pause, std::string& report) {
  bool anyWritten = false;
  int firstError = 0;
  for (int kind = 1; kind <= kFormKinds; ++kind) {
    if (MenuEntry(kind)[kSaveMark] != 's') continue;
    const char* name = FormCatalogue(kind).FileName;
    if (info != nullptr) info->WriteAt(kNameColumn, kNameRow, kText, name);
    anyWritten = true;
    if (int error = WriteFormFile(kind, io)) {
      if (firstError == 0) firstError = IoErrorNumber(error);
      report += name;
      report += ": ";
      report += std::strerror(error);
      report += '\n';
    }
    if (pause) screen::WaitMs(100);
  }
  if (!anyWritten && info != nullptr) {
    info->WriteAt(kNameColumn, kNameRow, kText, "no forms tagged for saving..");
  }
  return firstError;
}

}  // namespace

void SaveMarkedForms(const FormFileIo& io) {
  toolkit::Window& info = *InfoWindow;
  PaintSavingScreen(info);
  std::string report;
  if (int error = WriteMarkedForms(io, &info, true, report)) {
    screen::BoundConsole().RunTimeError(error, report);
  }
  info.WriteCentred(7, kText, "press space to return to operating system");

  screen::Console& console = screen::BoundConsole();
  console.NextKey();
  while (console.KeyAvailable()) console.NextKey();
}

void SaveMarkedFormsUnattended(const FormFileIo& io) {
  // Only video memory and files are touched here, so a terminal that has gone
  // away cannot stop the save; nor does anything wait.
  toolkit::Window* info = InfoWindow.get();
  if (info != nullptr) PaintSavingScreen(*info);
  std::string report;
  if (int error = WriteMarkedForms(io, info, false, report)) {
    screen::BoundConsole().RunTimeError(error, report);
  }
}

}  // namespace app
