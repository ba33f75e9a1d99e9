/*
 * Checks that TakeDisplayOptions recognises the window options wherever they stand, removes them
 * from the argument list and leaves unknown spellings for a later parser to refuse.
 */
#include "app/display_options.h"

#include <gtest/gtest.h>

#include <string_view>
#include <tuple>
#include <vector>

#include "support/test_case.h"

namespace app {
namespace {

using Args = std::vector<std::string_view>;
// Whether a window, whether at the monitor's aspect, the arguments left.
using Taken = std::tuple<bool, bool, Args>;

TEST(TakeDisplayOptions, TakesTheWindowOptionsAndLeavesTheRestInOrder) {
  const support::TestCase<Args, Taken> cases[] = {
      {{}, {false, false, {}}},
      {{"--window"}, {true, false, {}}},
      {{"--window=4:3"}, {true, true, {}}},
      {{"--help", "--window"}, {true, false, {"--help"}}},
      {{"-x", "--window=4:3", "--version"}, {true, true, {"-x", "--version"}}},
      {{"--window=16:9"}, {false, false, {"--window=16:9"}}, "a usage error for the rest"},
      {{"--windows"}, {false, false, {"--windows"}}},
  };
  // The list comes in by value because the call shortens it in place; the result is built
  // afterwards, so it holds what was left.
  support::ExpectAllMatch(cases, [](Args args) {
    DisplayOptions options = TakeDisplayOptions(args);
    return Taken{options.window, options.monitorAspect, args};
  });
}

}  // namespace
}  // namespace app
