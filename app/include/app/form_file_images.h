#pragma once

// The marked forms as the saving screen would write them at this moment, as
// bytes instead of files: what a backend keeps aside while the user types,
// so that an ending it cannot hook (a closed browser tab) loses no form.

#include <string>
#include <vector>

namespace app {

struct FormFileImage {
  std::string name;   // the form's file name, "ans_app.qel" ...
  std::string bytes;  // the whole file
};

// One image per form marked for saving, in kind order.
std::vector<FormFileImage> MarkedFormFileImages();

}  // namespace app
