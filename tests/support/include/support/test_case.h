#pragma once

// A table of cases, each an input and the output it must give, checked in
// one loop: a failure names the case (its name, or its place in the table)
// and shows its input, so one table stands for many near-copies of a test.

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace support {

template <class In, class Out>
struct TestCase {
  In in;
  Out out;
  std::string_view name = {};
};

// A parameterised test over cases shows a case as its name and input.
template <class In, class Out>
void PrintTo(const TestCase<In, Out>& c, std::ostream* os) {
  *os << c.name << " " << ::testing::PrintToString(c.in);
}

// Names the tests of INSTANTIATE_TEST_SUITE_P(..., ValuesIn(cases),
// CaseName()) after their cases, which then need names fit for a test's.
struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.name);
  }
};

// "case 3 (the name)", for a failure message.
inline std::string CaseLabel(std::size_t index, std::string_view name) {
  std::string label = "case " + std::to_string(index);
  if (!name.empty()) label += " (" + std::string(name) + ")";
  return label;
}

// `check(in, out)` for every case, its checks traced with the case's label
// and input.
template <class Cases, class Check>
void ForEachCase(const Cases& cases, Check&& check) {
  std::size_t index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(CaseLabel(index++, c.name) + ", input " + ::testing::PrintToString(c.in));
    check(c.in, c.out);
  }
}

// Every case's `fn(in)` equals its `out`.
template <class Cases, class Fn>
void ExpectAllMatch(const Cases& cases, Fn&& fn) {
  std::size_t index = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(fn(c.in), c.out) << CaseLabel(index, c.name) << ", input "
                               << ::testing::PrintToString(c.in);
    ++index;
  }
}

}  // namespace support
