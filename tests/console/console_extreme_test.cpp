// Extreme equations through the whole console pipeline: the tokens are read,
// echoed, solved and the exit status is reported exactly as a user in a pipe
// would see it.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/texts.h"
#include "solver/root_search.h"
#include "tests/support/console_run.h"

namespace quelbrin {
namespace {

using Coeffs = std::vector<std::int32_t>;  // index i: coefficient of x^i

struct Session {
  std::vector<std::string> result;  // the lines after the blank that ends the echo
  std::string err;
  int status;
};

Session Solve(const Coeffs& c) {
  std::ostringstream in;
  in << c.size() - 1;
  for (std::size_t i = c.size(); i-- > 0;) in << ' ' << c[i];
  const SessionResult run = RunSession(in.str(), {});
  Session session{{}, run.err, run.status};
  std::istringstream lines(run.out);
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  // The transcript: " ", the degree, one echo per coefficient, " ", results.
  const std::size_t echo = c.size() + 3;
  EXPECT_GT(all.size(), echo) << "no result lines after the echo";
  if (all.size() > echo)
    session.result.assign(all.begin() + static_cast<std::ptrdiff_t>(echo), all.end());
  return session;
}

std::vector<std::string> Lines(const std::vector<Fraction>& roots) {
  if (roots.empty()) return {std::string(kNoRootsLine)};
  std::vector<std::string> lines{std::string(kRootsHeading)};
  for (const Fraction& r : roots) lines.push_back(RootText(r));
  return lines;
}

const std::string kHeading(kRootsHeading);

TEST(ConsoleExtremes, LargestCoefficientsEverywhere) {
  // 2147483647 is prime, so the candidates are +-1, +-2147483647 and their
  // inverses; the divisor-pair search tries them all exactly.
  std::mt19937 rng(99);
  for (int round = 0; round < 4; ++round) {
    Coeffs c(1001);
    for (auto& x : c) x = rng() % 2 ? 2147483647 : -2147483647;
    const Session s = Solve(c);
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.result, Lines(FindRationalRootsByDivisorPairs(c)));
  }
  // The sum of x^i for i = 0..1000 is (x^1001 - 1)/(x - 1), with no rational
  // root; with 1000 terms, -1 is one.
  const Coeffs all_equal(1001, 2147483647);
  EXPECT_EQ(Solve(all_equal).result, std::vector<std::string>{std::string(kNoRootsLine)});
  Coeffs even_terms(1000, -2147483647);  // degree 999: x = -1 is a root
  EXPECT_EQ(Solve(even_terms).result, (std::vector<std::string>{kHeading, "-1/1"}));
}

TEST(ConsoleExtremes, UnityAndItsOpposite) {
  Coeffs c(1001, 0);
  c[1000] = 1;
  c[0] = -1;
  EXPECT_EQ(Solve(c).result, (std::vector<std::string>{kHeading, "1/1", "-1/1"}));
  c[0] = 1;
  EXPECT_EQ(Solve(c).result, std::vector<std::string>{std::string(kNoRootsLine)});
}

TEST(ConsoleExtremes, HighestPowerOfOneRootThatFits) {
  // (x - 1)^33 (x^967 + 1): C(33, 16) is the largest binomial coefficient
  // below 2^31, and the two factors never overlap, so every coefficient fits.
  // Its rational roots are exactly 1 and -1.
  Coeffs c(1001, 0);
  std::int64_t binomial = 1;  // C(33, i)
  for (int i = 0; i <= 33; ++i) {
    const auto term = static_cast<std::int32_t>((33 - i) % 2 == 0 ? binomial : -binomial);
    c[i] = term;
    c[i + 967] = term;
    binomial = binomial * (33 - i) / (i + 1);
  }
  EXPECT_EQ(Solve(c).result, (std::vector<std::string>{kHeading, "1/1", "-1/1"}));
}

TEST(ConsoleExtremes, MostDivisorsAtBothEnds) {
  std::mt19937 rng(2095133040);
  std::uniform_int_distribution<std::int32_t> any(-2147483647, 2147483647);
  Coeffs c(1001);
  for (auto& x : c) x = any(rng);
  c[0] = c[1000] = 2095133040;
  const Session s = Solve(c);
  EXPECT_EQ(s.status, 0) << s.err;
  EXPECT_EQ(s.result, Lines(FindRationalRootsByDivisorPairs(c)));
  // Roots planted at both ends of the candidate range: x = 2095133040 and
  // x = 1/2095133040 are roots of 2095133040 x^2 - (2095133040^2 + 1) x + ...
  // which does not fit; x = -1 and x = 1/2095133040 do:
  // (2095133040 x - 1)(x + 1) = 2095133040 x^2 + 2095133039 x - 1.
  EXPECT_EQ(Solve({-1, 2095133039, 2095133040}).result,
            (std::vector<std::string>{kHeading, "-1/1", "1/2095133040"}));
}

}  // namespace
}  // namespace quelbrin
