#pragma once

// The console of the web page: the emulated screen drawn on the page's
// canvas as a VGA monitor shows it, the page's keyboard and pastes as the
// PC's keys, the program's files offered as downloads.

#include <memory>
#include <string>
#include <vector>

#include "screen/console.h"
#include "screen/file_io.h"

namespace web {

struct KeptFile {
  std::string name;
  std::string bytes;
  // A form that holds a secret (a password): the page keeps only its name,
  // to say that it must be filled in again; its bytes never leave the program.
  bool withheld = false;
};

// What the page keeps in the browser's storage, taken again whenever the
// program waits for a key after keys came: the files that must survive a
// closed or reloaded tab. The page offers them on the next visit.
using SessionKeeper = std::vector<KeptFile> (*)();

// Only one may exist at a time (the page has one canvas and one keyboard).
// Whatever the program writes into PageFolder() is offered.
std::unique_ptr<screen::Console> CreateConsole(SessionKeeper keeper);

// A line for the page to show under the screen (a setting it refused).
void TellThePage(const std::string& line);
// The recruiter address the run uses (UTF-8), for the page's mail link and
// the text it sends with the forms.
void GiveThePageTheRecruiter(const std::string& address);

// The page's one folder of files, in memory, for the page's life: the
// program's form files go there.
screen::FileIo& PageFolder();

}  // namespace web
