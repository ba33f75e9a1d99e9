// The page's clock and the end of a run, from Emscripten's runtime.

#include <emscripten.h>

#include <string>

#include "web/create_console.h"
#include "web/page.h"

extern "C" {

double web_page_now() {
  return emscripten_get_now();
}

// Unwinds the module's stack to the page, which then shows the end of the
// run; the runtime stays for the page's links.
void web_page_exit(int code) {
  emscripten_force_exit(code);
}
}

namespace web {

void TellThePage(const std::string& line) {
  web_page_notice(line.c_str());
}

void GiveThePageTheRecruiter(const std::string& address) {
  web_page_recruiter(address.c_str());
}

}  // namespace web
