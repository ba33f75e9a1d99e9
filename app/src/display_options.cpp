/*
 * Sifts the arguments with one predicate that both records a match in the options and tells the
 * erase to drop it; other spellings stay behind.
 */
#include "app/display_options.h"

#include <algorithm>

namespace app {

DisplayOptions TakeDisplayOptions(std::vector<std::string_view>& args) {
  DisplayOptions options;
  auto taken = [&options](std::string_view arg) {
    if (arg == "--window") {
      options.window = true;
      return true;
    }
    if (arg == "--window=4:3") {
      options.window = true;
      options.monitorAspect = true;
      return true;
    }
    return false;
  };
  args.erase(std::remove_if(args.begin(), args.end(), taken), args.end());
  return options;
}

}  // namespace app
