// The program in a web page: the web console, the program entry, and what
// the page keeps while the user types (the marked forms, as they would be
// written now).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form_catalogue.h"
#include "app/form_editor.h"
#include "app/form_file_images.h"
#include "app/form_file_io.h"
#include "app/form_files.h"
#include "app/program.h"
#include "app/run_settings.h"
#include "codepage/cp437_glyphs.h"
#include "screen/console.h"
#include "screen/heap_overflow.h"
#include "web/create_console.h"

namespace {

// Whether the form of this file holds a secret that is filled in: the
// browser's storage outlives the applicant on a shared computer.
bool HoldsSecret(const std::string& fileName) {
  for (int kind = 1; kind <= app::kFormKinds; ++kind) {
    if (fileName != app::FormCatalogue(kind).FileName) continue;
    for (int field = 1; field <= app::FormCatalogue(kind).FieldCount; ++field) {
      if (app::IsSecretField(kind, field) && !app::FormValue(kind, field).empty()) return true;
    }
  }
  return false;
}

std::vector<web::KeptFile> MarkedForms() {
  std::vector<web::KeptFile> files;
  for (app::FormFileImage& image : app::MarkedFormFileImages()) {
    if (HoldsSecret(image.name)) {
      files.push_back({.name = std::move(image.name), .bytes = {}, .withheld = true});
    } else {
      files.push_back({std::move(image.name), std::move(image.bytes)});
    }
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  // The recruiter address of the page's settings, held to the command
  // line's rules: a bad one leaves the built-in address.
  if (argc >= 2) {
    if (std::optional<std::string> fault =
            app::ParseRecruiterAddress(argv[1], app::RecruiterAddress)) {
      web::TellThePage("The recruiter address in settings.json " + *fault +
                       "; the built-in address is used.");
    }
  }
  std::string address;
  for (std::size_t i = 0; i < app::RecruiterAddress.size(); ++i) {
    address += codepage::Cp437Utf8(app::RecruiterAddress.Byte(i));
  }
  web::GiveThePageTheRecruiter(address);
  // Lives for the rest of the run: the run ends inside the console.
  std::unique_ptr<screen::Console> console = web::CreateConsole(&MarkedForms);
  screen::ConsoleBinding binding(*console);
  // A file under way in the page's folder is never offered and goes with
  // the page: there is nothing to remove.
  screen::InstallHeapOverflowHandler(nullptr);
  // A run that the heap ends still writes the marked forms, which the page
  // then offers. The page's in-memory folder lives as long as the page.
  static app::FormFileIo formFileIo{web::PageFolder()};
  console->SetEndHook([] { app::SaveMarkedFormsUnattended(formFileIo); });
  app::RunProgram(formFileIo);
}
