// Closing what shows the console (the window) as an end of its own: at any
// point where the core acts on events the end hook runs once, then the run
// ends with status 0; the first end request decides, a close or a signal.

#include <gtest/gtest.h>

#include <functional>

#include "screen/console.h"
#include "screen/console_backend.h"
#include "screen/headless_console.h"

namespace screen {
namespace {

// The exit code a run ends with, or -1 when `run` returned.
int ExitCodeOf(const std::function<void()>& run) {
  try {
    run();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  return -1;
}

TEST(CloseEnd, AtEveryPointThatActsOnEventsTheHookRunsOnceThenTheRunEndsWithZero) {
  static int hookCalls;
  const struct {
    const char* name;
    std::function<void(HeadlessConsole&)> point;
  } points[] = {
      {"KeyAvailable", [](HeadlessConsole& c) { c.KeyAvailable(); }},
      {"NextKey", [](HeadlessConsole& c) { c.NextKey(); }},
      {"WaitForKey", [](HeadlessConsole& c) { c.WaitForKey(); }},
      {"Wait", [](HeadlessConsole& c) { c.Wait(1'000); }},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(p.name);
    HeadlessConsole console;
    ConsoleBinding bound(console);
    hookCalls = 0;
    console.SetEndHook([] { ++hookCalls; });
    console.PushKeys("k");
    console.RequestClose();
    EXPECT_EQ(ExitCodeOf([&] { p.point(console); }), 0);
    EXPECT_EQ(hookCalls, 1);
  }
}

TEST(CloseEnd, TheFirstEndRequestDecidesHowTheRunEnds) {
  {
    SCOPED_TRACE("a hang-up and a close at the same poll");
    HeadlessConsole console;
    ConsoleBinding bound(console);
    console.RequestEnd(kHangUpSignal);
    console.RequestClose();
    EXPECT_EQ(ExitCodeOf([&] { console.KeyAvailable(); }), 128 + kHangUpSignal);
  }
  {
    // The end hook acts on events too (it may show a screen and wait).
    SCOPED_TRACE("a termination request while the close's end hook runs");
    static HeadlessConsole* ending;
    static int hookCalls;
    HeadlessConsole console;
    ConsoleBinding bound(console);
    ending = &console;
    hookCalls = 0;
    console.SetEndHook([] {
      ++hookCalls;
      ending->RequestEnd(kTerminateSignal);
      ending->KeyAvailable();
    });
    console.RequestClose();
    EXPECT_EQ(ExitCodeOf([&] { console.KeyAvailable(); }), 0);
    EXPECT_EQ(hookCalls, 1);
  }
  {
    SCOPED_TRACE("a close while a termination request's end hook runs");
    static HeadlessConsole* ending;
    HeadlessConsole console;
    ConsoleBinding bound(console);
    ending = &console;
    console.SetEndHook([] {
      ending->RequestClose();
      ending->KeyAvailable();
    });
    console.RequestEnd(kTerminateSignal);
    EXPECT_EQ(ExitCodeOf([&] { console.KeyAvailable(); }), 128 + kTerminateSignal);
  }
}

}  // namespace
}  // namespace screen
