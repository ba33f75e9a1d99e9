#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace app {
namespace {

struct Outcome {
  std::optional<int> exit;
  std::string out, err;
};

Outcome Handle(std::vector<std::string_view> args) {
  std::ostringstream out, err;
  Outcome o;
  o.exit = HandleCommandLine(args, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

TEST(CommandLine, NoArgumentsRunsTheProgramSilently) {
  Outcome o = Handle({});
  EXPECT_FALSE(o.exit.has_value());
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "");
}

TEST(CommandLine, VersionPrintsNameAndVersionOnStdout) {
  Outcome o = Handle({"--version"});
  EXPECT_EQ(o.exit, 0);
  EXPECT_EQ(o.out, "vorlaine-appgen 1.0.0\n");
  EXPECT_EQ(o.err, "");
}

TEST(CommandLine, HelpPrintsTheUsageOnStdout) {
  Outcome o = Handle({"--help"});
  EXPECT_EQ(o.exit, 0);
  EXPECT_EQ(o.out.rfind("usage: vorlaine-appgen [--help | --version]\n", 0), 0u);
  EXPECT_NE(o.out.find("--version"), std::string::npos);
  EXPECT_EQ(o.err, "");
}

TEST(CommandLine, AnythingElseIsAUsageErrorOnStderr) {
  const std::vector<std::vector<std::string_view>> cases = {
      {"-h"},         {"--HELP"}, {"help"}, {""}, {"--help", "--version"}, {"--version", "x"},
      {"ans_app.qel"}};
  for (const auto& args : cases) {
    Outcome o = Handle(args);
    std::string_view unexpected = args.size() > 1 ? args[1] : args[0];
    SCOPED_TRACE(std::string(args[0]));
    EXPECT_EQ(o.exit, 64);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "vorlaine-appgen: unexpected argument '" + std::string(unexpected) +
                         "'\nusage: vorlaine-appgen [--help | --version]\n");
  }
}

}  // namespace
}  // namespace app
