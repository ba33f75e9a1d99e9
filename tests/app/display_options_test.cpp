/*
 * Runs argument lists through TakeDisplayOptions and checks both results of each call: the flags
 * it returns and the vector it strips in place, whose remaining words must keep their order.
 */
#include "app/display_options.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace app {
namespace {

struct Case {
  std::vector<std::string_view> args;
  bool window, monitorAspect;
  std::vector<std::string_view> rest;
};

TEST(TakeDisplayOptions, TakesTheWindowOptionsAndLeavesTheRestInOrder) {
  const Case cases[] = {
      {{}, false, false, {}},
      {{"--window"}, true, false, {}},
      {{"--window=4:3"}, true, true, {}},
      {{"--help", "--window"}, true, false, {"--help"}},
      {{"-x", "--window=4:3", "--version"}, true, true, {"-x", "--version"}},
      {{"--window=16:9"}, false, false, {"--window=16:9"}},  // a usage error for the rest
      {{"--windows"}, false, false, {"--windows"}},
  };
  for (const Case& c : cases) {
    // A working copy, since the call edits its argument; c.args stays whole for the comparison
    // messages.
    std::vector<std::string_view> args = c.args;
    DisplayOptions options = TakeDisplayOptions(args);
    EXPECT_EQ(options.window, c.window) << testing::PrintToString(c.args);
    EXPECT_EQ(options.monitorAspect, c.monitorAspect) << testing::PrintToString(c.args);
    EXPECT_EQ(args, c.rest) << testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace app
