#include <string>

#include "app/form_files.h"
#include "dash_rule.h"

namespace app {

screen::PString RecruiterAddress = VORLAINE_RECRUITER_ADDRESS;

std::string FormFileFooter() {
  // The rule opens with a run, so the first "-" of DashRule is dropped.
  std::string footer = DashRule({5, 11, 11, 0, 21, 20, 1, 2}).substr(1) + "\r\n";
  footer += " <eoapp> please zip all applicationforms (along with atleast 3 of your finest\r\n";
  footer += " prods, if applying  as an artist)  and send it to  ";
  footer += RecruiterAddress.view();
  footer += "  or\r\n";
  footer += " contact him on irc...";
  return footer;
}

}  // namespace app
