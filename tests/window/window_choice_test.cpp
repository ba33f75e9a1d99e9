// Which console the real program picks, started without a terminal.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "window/create_window_console.h"

namespace window {
namespace {

// A variable that is set but empty counts as not set, and either display is enough alone.
TEST(DesktopAvailable, AnX11OrAWaylandDisplayNamed) {
  using Environment = std::map<std::string, std::string>;
  struct Case {
    Environment environment;
    bool desktop;
  };
  const Case cases[] = {
      {{}, false},
      {{{"DISPLAY", ":0"}}, true},
      {{{"WAYLAND_DISPLAY", "wayland-0"}}, true},
      {{{"DISPLAY", ""}}, false},
      {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-1"}}, true},
      {{{"TERM", "xterm"}}, false},
  };
  for (const Case& c : cases) {
    // Answers as getenv does, with null for a variable that is not set. The pointer stays valid
    // because it leads into the case's own map.
    auto lookup = [&c](const char* name) -> const char* {
      auto it = c.environment.find(name);
      return it == c.environment.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(DesktopAvailable(lookup), c.desktop) << testing::PrintToString(c.environment);
  }
}

// The exit code stays -1 when the command did not end by exiting, for example after a signal.
struct Outcome {
  int exitCode = -1;
  std::string err;
};

// Runs the program with stdin from /dev/null and stdout to it: no terminal.
Outcome RunWithoutTerminal(const std::string& environment, const std::string& arguments) {
  // A writable array, since mkstemp puts the real name in place of the X's.
  char errPath[] = "/tmp/vorlaine-window-err-XXXXXX";
  int fd = mkstemp(errPath);
  if (fd < 0) return {};
  // The inherited display variables are removed first, so just those given in `environment` reach
  // the program.
  const std::string line = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + environment +
                           " " + APPGEN_PATH + " " + arguments + " </dev/null >/dev/null 2>" +
                           errPath;
  int status = std::system(line.c_str());
  Outcome o;
  if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
  // The shell's redirection truncates and fills this same file, and `fd` still stands at its
  // start, so the whole output is read. Closing `f` closes `fd` too.
  std::FILE* f = fdopen(fd, "r");
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, f) != nullptr) o.err += buffer;
  std::fclose(f);
  std::remove(errPath);
  return o;
}

TEST(WindowChoice, WithADesktopThatCannotBeReachedTheProgramStillNeedsATerminal) {
  // The display is named but no window is asked for, so the program falls back to the terminal.
  Outcome o = RunWithoutTerminal("DISPLAY=:vorlaine-none", "");
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_EQ(o.err, "vorlaine-appgen: needs an interactive terminal\n");
}

TEST(WindowChoice, AskedForAWindowWithoutADesktopItSaysWhyAndEndsWithOne) {
  Outcome o = RunWithoutTerminal("", "--window");
  EXPECT_EQ(o.exitCode, 1);
  // rfind from position 0 tests for a prefix; the reason after it may vary.
  EXPECT_EQ(o.err.rfind("vorlaine-appgen: no window system: ", 0), 0u) << o.err;
}

}  // namespace
}  // namespace window
