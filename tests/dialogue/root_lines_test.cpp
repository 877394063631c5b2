#include "dialogue/root_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogue/texts.h"
#include "tests/support/recording_window.h"

namespace quelbrin {
namespace {

using Coeffs = std::vector<std::int32_t>;  // index i: coefficient of x^i
using Calls = std::vector<std::string>;

Equation Entered(const Coeffs& coefficients) {
  Equation equation;
  equation.Degree = static_cast<std::int32_t>(coefficients.size()) - 1;
  std::copy(coefficients.begin(), coefficients.end(), equation.Coefficients.begin());
  return equation;
}

const std::string kHeading = "line:" + std::string(kRootsHeading);
const std::string kNone = "line:" + std::string(kNoRootsLine);

struct RootLinesCase {
  const char* name;
  Coeffs coefficients;
  Calls calls;
  friend void PrintTo(const RootLinesCase& row, std::ostream* os) { *os << row.name; }
};

class RootLinesTest : public testing::TestWithParam<RootLinesCase> {};

TEST_P(RootLinesTest, AppendsTheseLines) {
  RecordingWindow window;
  Equation equation = Entered(GetParam().coefficients);
  AppendRootLines(equation, window);
  EXPECT_EQ(window.calls, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Transcript, RootLinesTest,
    testing::Values(
        // One heading before all the roots, in listing order.
        RootLinesCase{
            "HeadingThenRoots", {0, -1, 0, 1}, {kHeading, "line:0", "line:1/1", "line:-1/1"}},
        // All roots zero: the heading and "0", no no-root line.
        RootLinesCase{"OnlyZero", {0, 0, 0, 1}, {kHeading, "line:0"}},
        RootLinesCase{"NoRootIsOneLine", {1, 0, 1}, {kNone}}),
    [](const testing::TestParamInfo<RootLinesCase>& info) { return info.param.name; });

TEST(RootLines, LeaveTheZeroRootsDividedOut) {
  Equation equation = Entered({0, 0, 3, -1, 5});
  equation.Coefficients[5] = 77;  // beyond the degree: untouched
  RecordingWindow window;
  AppendRootLines(equation, window);
  EXPECT_EQ(equation.Degree, 2);
  // Each division by x moves a[1..n] down one place, so the places it leaves
  // behind keep the leading coefficient.
  EXPECT_EQ(
      std::vector<std::int32_t>(equation.Coefficients.begin(), equation.Coefficients.begin() + 6),
      (Coeffs{3, -1, 5, 5, 5, 77}));
}

TEST(RootLines, EachSearchWritesItsOwnHeading) {
  RecordingWindow window;
  Equation with_roots = Entered({-1, 0, 1});
  AppendRootLines(with_roots, window);
  Equation without = Entered({1, 0, 1});
  AppendRootLines(without, window);
  Equation again = Entered({-1, 2});
  AppendRootLines(again, window);
  EXPECT_EQ(window.calls, (Calls{kHeading, "line:1/1", "line:-1/1", kNone, kHeading, "line:1/2"}));
}

}  // namespace
}  // namespace quelbrin
