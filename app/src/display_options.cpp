/*
 * Picks the display options out of the argument list, so that the command line parser sees only
 * what is left. The board options go first, because they can take a following argument as their
 * value, then the window flags, and last the check that the choices do not conflict. Errors are
 * not printed but left in refused, which the caller must test before using the other fields.
 */
#include "app/display_options.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace app {
namespace {

constexpr std::string_view kDoorOption = "--door";
constexpr std::string_view kTelnetIdleOption = "--telnet-idle";

// The longest silence a caller may be granted: a day.
constexpr int kMostIdleMinutes = 24 * 60;

// "--name VALUE" at `i` (the value taken too) or "--name=VALUE".
std::optional<std::string_view> ValueOf(std::string_view name, std::vector<std::string_view>& args,
                                        std::size_t i, bool& missing) {
  std::string_view arg = args[i];
  // The size test keeps arg[name.size()] in range. "--door=" gives an empty value without setting
  // missing, and "--doors" matches neither form.
  if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
    return arg.substr(name.size() + 1);
  }
  if (arg != name) return std::nullopt;
  if (i + 1 >= args.size()) {
    missing = true;
    return std::string_view();
  }
  // Taken before the erase shifts the elements. The view stays valid afterwards, as its characters
  // live outside the vector.
  std::string_view value = args[i + 1];
  args.erase(args.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  return value;
}

void TakeBoardOptions(std::vector<std::string_view>& args, DisplayOptions& options) {
  // No step in the loop header: erasing brings the next argument to i. With "--door x --telnet",
  // ValueOf removes "x", the erase below removes "--door", and "--telnet" is then at i.
  for (std::size_t i = 0; i < args.size();) {
    bool missing = false;
    if (args[i] == "--") return;
    if (args[i] == "--telnet") {
      options.telnet = true;
    } else if (auto door = ValueOf(kDoorOption, args, i, missing)) {
      options.doorFile = std::string(*door);
      if (missing || door->empty()) options.refused = "option '--door' needs a drop file";
    } else if (auto idle = ValueOf(kTelnetIdleOption, args, i, missing)) {
      int minutes = 0;
      auto [end, error] = std::from_chars(idle->data(), idle->data() + idle->size(), minutes);
      // The test on end refuses trailing text such as "10x", which from_chars would read as 10.
      if (missing || idle->empty() || error != std::errc() || end != idle->data() + idle->size() ||
          minutes < 1 || minutes > kMostIdleMinutes) {
        options.refused = "option '--telnet-idle' needs a number of minutes from 1 to 1440";
      }
      options.telnetIdleMinutes = minutes;
    } else {
      ++i;
      continue;
    }
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace

DisplayOptions TakeDisplayOptions(std::vector<std::string_view>& args) {
  DisplayOptions options;
  TakeBoardOptions(args, options);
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
  int callers = (options.doorFile.empty() ? 0 : 1) + (options.telnet ? 1 : 0);
  // An earlier refusal is kept, as it names the more specific mistake.
  if (options.refused.empty() && (callers > 1 || (callers == 1 && options.window))) {
    options.refused = "options '--door', '--telnet' and '--window' exclude each other";
  }
  return options;
}

}  // namespace app
