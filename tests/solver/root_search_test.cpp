#include "solver/root_search.h"

#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/ulong_extras.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "solver/flint_handles.h"
#include "solver/word_primes.h"
#include "tests/support/equation_fixture.h"
#include "tests/support/listing_order.h"
#include "tests/support/polynomial.h"
#include "tests/support/same_listing.h"

namespace quelbrin {
namespace {

using support::Coeffs;
using support::Polynomial;
using support::RootTexts;

// (q x - p)^k, lowest power first; its coefficients must fit in 32 bits.
Coeffs PowerOf(std::int64_t q, std::int64_t p, int k) {
  Polynomial power;
  power.MultiplyByLinear(q, p, k);
  return *power.ToCoeffs();
}

struct KnownAnswer {
  const char* name;
  Coeffs coefficients;
  std::vector<std::string> roots;
  friend void PrintTo(const KnownAnswer& row, std::ostream* os) { *os << row.name; }
};

class KnownAnswerTest : public testing::TestWithParam<KnownAnswer> {};

TEST_P(KnownAnswerTest, ListsExactlyTheseRoots) {
  EXPECT_EQ(RootTexts(FindRationalRoots(GetParam().coefficients)), GetParam().roots);
}

INSTANTIATE_TEST_SUITE_P(
    Search, KnownAnswerTest,
    testing::Values(
        // The positive root before the negative one; integers keep "/1".
        KnownAnswer{"SquareMinusOne", {-1, 0, 1}, {"1/1", "-1/1"}},
        KnownAnswer{"Linear", {-1, 2}, {"1/2"}},
        // Increasing denominator decides the order.
        KnownAnswer{"TwoFractions", {1, -5, 6}, {"1/2", "1/3"}},
        // Zero first.
        KnownAnswer{"ZeroAndUnits", {0, -1, 0, 1}, {"0", "1/1", "-1/1"}},
        // All roots zero: the division by x ends at a constant.
        KnownAnswer{"OnlyZero", {0, 0, 0, 1}, {"0"}}, KnownAnswer{"NoRoot", {1, 0, 1}, {}},
        // 2/2 is not in lowest terms and must not be listed twice.
        KnownAnswer{"UnreducedCandidate", {-2, 2}, {"1/1"}},
        KnownAnswer{"ZeroAndHalf", {0, -1, 2}, {"0", "1/2"}},
        // Candidates whose scaled value is a multiple of 2^32 are not roots.
        KnownAnswer{"WrapQuartic", {256, -1, 0, 0, 1}, {}},
        KnownAnswer{"WrapCubic", {256, 0, -1, 256}, {}},
        KnownAnswer{"WrapLinear", {65536, 65535}, {"-65536/65535"}},
        KnownAnswer{"WrapUnreduced", {256, 0, 0, 0, 512}, {}},
        // Largest coefficients: the root of a 31-bit equation.
        KnownAnswer{"LargestCoefficients", {-2147483647, 2147483647}, {"1/1"}},
        // Repeated roots are listed once: (x - 1)^3 (x + 2)^2.
        KnownAnswer{"RepeatedRoots", {-4, 8, -1, -5, 1, 1}, {"1/1", "-2/1"}},
        // x^1000 - 1 and x^1000 + 1.
        KnownAnswer{"HighDegreeUnity",
                    [] {
                      Coeffs c(1001, 0);
                      c[0] = -1;
                      c[1000] = 1;
                      return c;
                    }(),
                    {"1/1", "-1/1"}},
        // The quotient by the root's factor has coefficients as large as the
        // equation's own: the exact test's size bound must let it through.
        KnownAnswer{"PowerOfHalf", [] { return PowerOf(2, -1, 20); }(), {"-1/2"}},
        KnownAnswer{"PowerOfTwo", [] { return PowerOf(1, 2, 20); }(), {"2/1"}},
        // A content rich in divisors, of either sign, leaves the roots of the
        // primitive part: x^3 + 1 and (3x - 2)(x^2 - x - 2).
        KnownAnswer{"RichContent", {2095133040, 0, 0, 2095133040}, {"-1/1"}},
        KnownAnswer{"RichNegativeContent",
                    {-4 * 367567200, 4 * 367567200, 5 * 367567200, -3 * 367567200},
                    {"-1/1", "2/1", "2/3"}},
        KnownAnswer{"HighDegreeNoRoot",
                    [] {
                      Coeffs c(1001, 0);
                      c[0] = 1;
                      c[1000] = 1;
                      return c;
                    }(),
                    {}}),
    [](const testing::TestParamInfo<KnownAnswer>& info) { return info.param.name; });

// Polynomials of known structure.

bool IsExactRoot(const Coeffs& c, const Fraction& x) {
  const Polynomial f(c);
  Fmpq at, value;
  fmpq_set_si(at.v, x.Numerator, static_cast<ulong>(x.Denominator));
  fmpz_poly_evaluate_fmpq(value.v, f.Get(), at.v);
  return fmpq_is_zero(value.v);
}

// Every root is listed once, reduced and exact; the planted ones are there.
void ExpectRootsOf(const Coeffs& c, std::vector<Fraction> planted) {
  const std::vector<Fraction> roots = FindRationalRoots(c);
  EXPECT_TRUE(support::StrictlyInListingOrder(roots));
  for (const Fraction& r : roots) {
    EXPECT_GE(r.Denominator, 1);
    EXPECT_EQ(std::gcd(r.Numerator, r.Denominator), r.Numerator == 0 ? r.Denominator : 1);
    EXPECT_TRUE(IsExactRoot(c, r)) << RootText(r);
  }
  for (const Fraction& p : planted)
    EXPECT_NE(std::find(roots.begin(), roots.end(), p), roots.end()) << "missing " << RootText(p);
}

TEST(FindRationalRoots, FindsPlantedRootsOfHighDegree) {
  // (x-1)^10 (x+1)^5 (2x-1)(3x+2) times a cofactor with coefficients in -1..1.
  std::mt19937 rng(20261215);
  std::uniform_int_distribution<int> unit(-1, 1);
  int checked = 0;
  for (int round = 0; round < 20; ++round) {
    Polynomial poly;
    for (int i = 0; i < 10; ++i) poly.MultiplyByLinear(1, 1);
    for (int i = 0; i < 5; ++i) poly.MultiplyByLinear(1, -1);
    poly.MultiplyByLinear(2, 1);
    poly.MultiplyByLinear(3, -2);
    Coeffs cofactor(1000 - 17 + 1);
    for (auto& x : cofactor) x = unit(rng);
    cofactor.back() = 1;
    cofactor.front() = round % 2 == 0 ? 1 : -1;
    poly.MultiplyBy(cofactor);
    const auto c = poly.ToCoeffs();
    if (!c) continue;  // the cofactor pushed a coefficient out of range
    ExpectRootsOf(*c, {{1, 1}, {-1, 1}, {1, 2}, {-2, 3}});
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

TEST(FindRationalRoots, FindsRootsWithDivisorRichEnds) {
  // Roots planted against leading and constant terms with many divisors, so
  // that the candidate index is used; the cofactor keeps both ends rich.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> small(-3, 3);
  const std::vector<std::vector<Fraction>> plantings = {
      {{1, 1}, {-2, 3}, {5, 4}}, {{7, 12}, {-11, 9}}, {{0, 1}, {1, 1}, {-1, 1}, {3, 2}}, {}};
  for (const auto& planted : plantings) {
    for (int round = 0; round < 5; ++round) {
      Polynomial poly;
      for (const Fraction& r : planted) poly.MultiplyByLinear(r.Denominator, r.Numerator);
      Coeffs cofactor(60);
      for (auto& x : cofactor) x = small(rng);
      cofactor.front() = 720720;  // 2^4 3^2 5 7 11 13
      cofactor.back() = 55440;    // 2^4 3^2 5 7 11
      poly.MultiplyBy(cofactor);
      const auto c = poly.ToCoeffs();
      ASSERT_TRUE(c.has_value());
      ExpectRootsOf(*c, planted);
    }
  }
}

// Every p/q with 1 <= p <= |a_0|, 1 <= q <= |a_n| in lowest terms, tested
// exactly with rational arithmetic: the listing by definition.
std::vector<Fraction> BruteForceRoots(const Coeffs& c) {
  std::vector<Fraction> roots;
  std::size_t low = 0;
  while (c[low] == 0) ++low;
  if (low > 0) roots.push_back({0, 1});
  const Coeffs a(c.begin() + static_cast<std::ptrdiff_t>(low), c.end());
  if (a.size() < 2) return roots;
  const std::int64_t lead = std::abs(static_cast<std::int64_t>(a.back()));
  const std::int64_t constant = std::abs(static_cast<std::int64_t>(a.front()));
  for (std::int64_t q = 1; q <= lead; ++q) {
    for (std::int64_t p = 1; p <= constant; ++p) {
      if (std::gcd(p, q) != 1) continue;
      if (IsExactRoot(a, {p, q})) roots.push_back({p, q});
      if (IsExactRoot(a, {-p, q})) roots.push_back({-p, q});
    }
  }
  return roots;
}

// How the random equations of a differential run are built: planted roots
// num/den (possibly zero or repeated) times a random cofactor whose ends are
// drawn from `ends` when it is not empty.
struct EquationShape {
  int max_cofactor_degree;
  int coefficient_bound;
  int max_roots;
  int numerator_bound;
  int max_denominator;
  std::vector<std::int32_t> ends;
};

void ExpectAgreementWithBruteForce(const EquationShape& shape, std::uint32_t seed, int rounds) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> degree(0, shape.max_cofactor_degree);
  std::uniform_int_distribution<int> coefficient(-shape.coefficient_bound, shape.coefficient_bound);
  std::uniform_int_distribution<int> root_count(0, shape.max_roots);
  std::uniform_int_distribution<int> numerator(-shape.numerator_bound, shape.numerator_bound);
  std::uniform_int_distribution<int> denominator(1, shape.max_denominator);
  std::uniform_int_distribution<std::size_t> end(0, shape.ends.empty() ? 0 : shape.ends.size() - 1);
  int compared = 0;
  for (int round = 0; round < rounds; ++round) {
    Polynomial poly;
    for (int r = root_count(rng); r > 0; --r)
      poly.MultiplyByLinear(denominator(rng), numerator(rng));
    Coeffs cofactor(static_cast<std::size_t>(degree(rng)) + 1);
    for (auto& x : cofactor) x = coefficient(rng);
    if (!shape.ends.empty()) {
      cofactor.front() = shape.ends[end(rng)];
      cofactor.back() = shape.ends[end(rng)];
    }
    if (cofactor.back() == 0) cofactor.back() = 1;
    poly.MultiplyBy(cofactor);
    const auto c = poly.ToCoeffs();
    ASSERT_TRUE(c.has_value());
    if (c->size() < 2) continue;
    // The brute force costs |a_n| |a_0| exact evaluations.
    if (std::abs(static_cast<std::int64_t>(c->back()) * c->front()) > 40000) continue;
    // Through the drawn primes, whatever they are, and degrees 1 and 2
    // through the general search too.
    const SearchTuning always_escalate{.escalation_threshold = 0, .seed = seed + round + 1u};
    const SearchTuning no_formulas{.closed_forms = false};
    // Through the roots modulo a small prime, and through the divisors.
    const SearchTuning reconstruct{.reconstruction = SearchTuning::Reconstruction::kAlways};
    const SearchTuning enumerate{.reconstruction = SearchTuning::Reconstruction::kNever};
    ASSERT_TRUE(support::EverySearchLists(
        *c, RootTexts(BruteForceRoots(*c)),
        {.tunings = {always_escalate, no_formulas, reconstruct, enumerate}}))
        << "round " << round;
    ++compared;
  }
  // Guards the generator: most rounds must stay within the brute force's reach.
  EXPECT_GT(compared, rounds / 2);
}

TEST(FindRationalRoots, AgreesWithBruteForceOnSmallEquations) {
  ExpectAgreementWithBruteForce({7, 9, 3, 4, 3, {}}, 12345, 400);
}

TEST(FindRationalRoots, AgreesWithBruteForceOnDivisorRichEnds) {
  // Ends with many divisors give many candidates; the planted roots are drawn
  // from fractions of their divisors.
  ExpectAgreementWithBruteForce({5, 20, 2, 6, 6, {12, -12, 24, 36, -60, 72}}, 54321, 300);
}

TEST(FindRationalRoots, AgreesWithBruteForceOnLowDegrees) {
  // Up to two planted roots times a cofactor of degree at most 1: mostly
  // degrees 1 and 2, solved by formula.
  ExpectAgreementWithBruteForce({1, 12, 2, 6, 6, {}}, 777, 500);
}

// Low degrees with ends rich in divisors: (q x - p) factors with small p and
// q times a cofactor whose ends are highly composite and whose middle is
// small, with and without a content. Each listing is checked against the
// exact test of every coprime divisor pair (of the primitive part, where
// the content would make that too slow), through both the roots modulo a
// small prime and the divisors.
TEST(FindRationalRoots, AgreesWithDivisorPairsOnRichEndsOfLowDegree) {
  constexpr std::int32_t kEnds[] = {720720, -720720, 55440, 5040, -5040, 1};
  std::mt19937 rng(2026);
  std::uniform_int_distribution<int> root_count(0, 4), degree(1, 8), small(-9, 9);
  std::uniform_int_distribution<int> num(-6, 6), den(1, 4);
  std::uniform_int_distribution<std::size_t> end(0, std::size(kEnds) - 1);
  std::uniform_int_distribution<int> content(0, 3);
  const SearchTuning reconstruct{.reconstruction = SearchTuning::Reconstruction::kAlways};
  const SearchTuning enumerate{.reconstruction = SearchTuning::Reconstruction::kNever};
  int compared = 0;
  for (int round = 0; round < 120; ++round) {
    Polynomial poly;
    for (int r = root_count(rng); r > 0; --r) poly.MultiplyByLinear(den(rng), num(rng));
    Coeffs cofactor(static_cast<std::size_t>(degree(rng)) + 1);
    for (auto& x : cofactor) x = small(rng);
    cofactor.front() = kEnds[end(rng)];
    cofactor.back() = kEnds[end(rng)];
    poly.MultiplyBy(cofactor);
    const auto c = poly.ToCoeffs();
    if (!c || c->size() < 3) continue;
    const support::Texts expected = RootTexts(FindRationalRootsByDivisorPairs(*c));
    ASSERT_TRUE(support::EverySearchLists(
        *c, expected, {.tunings = {reconstruct, enumerate}, .divisor_pairs = false}))
        << "round " << round;
    // The same roots under a content rich in divisors, where it fits.
    const std::int32_t factor = std::array{2095133040, 367567200, 720720, -5040}[content(rng)];
    Polynomial scaled(*c);
    scaled.MultiplyBy(Polynomial(Coeffs{factor}));
    if (const auto d = scaled.ToCoeffs()) {
      ASSERT_EQ(RootTexts(FindRationalRoots(*d)), expected) << "round " << round;
      ASSERT_EQ(RootTexts(FindRationalRoots(*d, reconstruct)), expected) << "round " << round;
    }
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

// Rich ends whose candidates, after the drawn primes, are few enough to
// enumerate only when the index's lookups are counted: the enumeration then
// reads the buckets those lookups found.
TEST(FindRationalRoots, EnumeratesThroughCountedLookups) {
  const Coeffs c = {220540320, 73513437,    -1029188158, -73513425,
                    661620950, -1029188172, -294053752,  588107520};
  const support::Texts expected = RootTexts(FindRationalRootsByDivisorPairs(c));
  std::vector<SearchTuning> tunings;
  for (std::uint64_t seed = 1; seed <= 4; ++seed)
    tunings.push_back({.seed = seed, .reconstruction = SearchTuning::Reconstruction::kNever});
  EXPECT_TRUE(support::EverySearchLists(c, expected, {.tunings = tunings, .divisor_pairs = false}));
  EXPECT_FALSE(expected.empty());
}

// Roots that meet modulo the first reconstruction prime, 239: 1 and 240,
// squarefree over Q and with a repeated root too, times a cofactor with rich
// ends; the search moves on to the next prime, from P or from its
// squarefree part.
TEST(FindRationalRoots, ReconstructsPastRootsThatMeetModuloItsPrime) {
  const SearchTuning reconstruct{.reconstruction = SearchTuning::Reconstruction::kAlways};
  for (int repeated : {1, 2}) {
    Polynomial poly;
    poly.MultiplyByLinear(1, 1, repeated);
    poly.MultiplyByLinear(1, 240);
    poly.MultiplyByLinear(3, -2);
    poly.MultiplyBy(Polynomial(Coeffs{720720, 1, -1, 5040}));
    const auto c = poly.ToCoeffs();
    ASSERT_TRUE(c.has_value());
    EXPECT_TRUE(support::EverySearchLists(*c, RootTexts(FindRationalRootsByDivisorPairs(*c)),
                                          {.tunings = {reconstruct}, .divisor_pairs = false}))
        << repeated;
  }
}

// Sieving always, on an equation the small primes leave with less than one
// candidate expected to pass: the cost that decides between the
// reconstruction and the divisors must stay a count of steps.
TEST(FindRationalRoots, AlwaysSievingWithFewerThanOneCandidateExpected) {
  const Coeffs c = {0, -30, 79, 46, -242, 106, 139, -122, 24};
  const SearchTuning always_escalate{.escalation_threshold = 0, .seed = 1, .closed_forms = false};
  EXPECT_TRUE(support::EverySearchLists(c, RootTexts(FindRationalRootsByDivisorPairs(c)),
                                        {.tunings = {always_escalate}}));
}

// Degrees 1 and 2.

struct LowDegreeCase {
  const char* name;
  Coeffs coefficients;
  std::vector<std::string> roots;
  friend void PrintTo(const LowDegreeCase& row, std::ostream* os) { *os << row.name; }
};

std::vector<Fraction> RootsFromText(const std::vector<std::string>& texts) {
  std::vector<Fraction> roots;
  for (const std::string& t : texts) {
    const std::size_t slash = t.find('/');
    if (slash == std::string::npos) {
      roots.push_back({std::stoll(t), 1});
    } else {
      roots.push_back({std::stoll(t.substr(0, slash)), std::stoll(t.substr(slash + 1))});
    }
  }
  return roots;
}

class LowDegreeTest : public testing::TestWithParam<LowDegreeCase> {};

// The formulas, the general search and the divisor pairs give one listing.
TEST_P(LowDegreeTest, FormulaAndSearchesAgree) {
  EXPECT_TRUE(support::EverySearchLists(
      GetParam().coefficients, GetParam().roots,
      {.tunings = {{.closed_forms = false},
                   {.escalation_threshold = 0, .seed = 3, .closed_forms = false}}}));
}

constexpr std::int32_t kTop = 2147483647;
constexpr std::int32_t kRich = 2095133040;  // 2^4 3^4 5 7 11 13 17 19: 1600 divisors

INSTANTIATE_TEST_SUITE_P(
    Search, LowDegreeTest,
    testing::Values(
        LowDegreeCase{"LinearNegativeLead", {3, -6}, {"1/2"}},
        LowDegreeCase{"LinearExtremes", {-kTop, -kTop}, {"-1/1"}},
        LowDegreeCase{"LinearCoprimeExtremes", {kTop - 1, kTop}, {"-2147483646/2147483647"}},
        LowDegreeCase{"LinearZeroRoot", {0, 5}, {"0"}},
        // Every pair (k, k) with k | A lands on the residue of -1.
        LowDegreeCase{"LinearAliased", {kRich, kRich}, {"-1/1"}},
        LowDegreeCase{"QuadraticAliased", {-kRich, 0, kRich}, {"1/1", "-1/1"}},
        LowDegreeCase{"QuadraticSquareDiscriminant", {1, -5, 6}, {"1/2", "1/3"}},
        LowDegreeCase{"QuadraticNonSquare", {-2, 0, 1}, {}},
        LowDegreeCase{"QuadraticNegativeDiscriminant", {1, 1, 1}, {}},
        LowDegreeCase{"QuadraticDoubleRoot", {9, -12, 4}, {"3/2"}},
        LowDegreeCase{"QuadraticZeroRoot", {0, 3, 6}, {"0", "-1/2"}},
        LowDegreeCase{"QuadraticNegativeLead", {2, 1, -1}, {"-1/1", "2/1"}},
        // The largest discriminant, 4 (2^31 - 1)^2 + (2^31 - 1)^2, beyond 64 bits.
        LowDegreeCase{"QuadraticDiscriminantBeyond64Bits", {-kTop, kTop, kTop}, {}},
        LowDegreeCase{"QuadraticExtremeSquare", {-kTop, 0, kTop}, {"1/1", "-1/1"}},
        // Two large integer roots, 46340 and 46341, in order.
        LowDegreeCase{"QuadraticLargeRoots", {2147441940, -92681, 1}, {"46340/1", "46341/1"}},
        LowDegreeCase{"QuadraticOneRational", {0, -kTop, kTop}, {"0", "1/1"}}),
    [](const testing::TestParamInfo<LowDegreeCase>& info) { return info.param.name; });

TEST(FindRationalRoots, LowDegreeFormulasAgreeWithTheSearchOnRandomEquations) {
  // Full-range coefficients, and products of two random linear factors.
  std::mt19937 rng(99);
  std::uniform_int_distribution<std::int32_t> any(-kTop, kTop);
  std::uniform_int_distribution<std::int32_t> factor(-46340, 46340);
  int compared = 0;
  for (int round = 0; round < 2000; ++round) {
    Coeffs c;
    if (round % 2 == 0) {
      c = {any(rng), any(rng)};
      if (round % 4 == 0) c.push_back(any(rng));
    } else {
      Polynomial poly;
      poly.MultiplyByLinear(factor(rng), factor(rng));
      poly.MultiplyByLinear(factor(rng), factor(rng));
      const auto product = poly.ToCoeffs();
      if (!product) continue;
      c = *product;
    }
    if (c.size() < 2 || c.back() == 0) continue;
    ASSERT_TRUE(support::EverySearchListsTheSame(
        c, {.tunings = {{.closed_forms = false}}, .divisor_pairs = false, .lifted = false}))
        << "round " << round;
    ++compared;
  }
  EXPECT_GT(compared, 1000);
}

// Divisor pairs that alias one root.

TEST(FindRationalRoots, AliasedPairsOfHighDegree) {
  // (x + 1) R with R's ends both A: every pair (k, k), k | A, reduces to -1,
  // and each must be discarded as not in lowest terms.
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> unit(-1, 1);
  Coeffs r(1000);
  for (auto& x : r) x = unit(rng);
  r.front() = r.back() = kRich;
  Polynomial poly;
  poly.MultiplyByLinear(1, -1);
  poly.MultiplyBy(r);
  const Coeffs c = *poly.ToCoeffs();
  ASSERT_EQ(c.size(), 1001u);
  EXPECT_TRUE(
      support::EverySearchListsTheSame(c, {.tunings = {{.escalation_threshold = 0, .seed = 11}}}));
  const std::vector<Fraction> roots = FindRationalRoots(c);
  EXPECT_NE(std::find(roots.begin(), roots.end(), Fraction{-1, 1}), roots.end());
  // A x^1000 + A x^999: degree 1 once x^999 is divided out.
  Coeffs stripped(1001, 0);
  stripped[999] = stripped[1000] = kRich;
  EXPECT_EQ(FindRationalRoots(stripped), RootsFromText({"0", "-1/1"}));
}

// Equations that no fixed small prime can thin out.

// (x^144 - 1)(x^60 - 1)(x^46 - 1)(x^52 - 1)(x^58 - 1) times `last`: the
// factors x^m - 1 vanish on F_l^* wherever (l - 1) | m, which covers every
// prime up to 61 except 23, 29, 41 and 43, and those divide a_n.
Coeffs CyclotomicBlind(const Coeffs& last) {
  Polynomial poly;
  for (int m : {144, 60, 46, 52, 58}) {
    Coeffs f(static_cast<std::size_t>(m) + 1, 0);
    f.front() = -1;
    f.back() = 1;
    poly.MultiplyBy(f);
  }
  poly.MultiplyBy(last);
  const auto c = poly.ToCoeffs();
  EXPECT_TRUE(c.has_value());
  return c.value_or(Coeffs{1, 1});
}

TEST(SieveBlind, ClosedFormListsExactlyItsRoots) {
  Coeffs binomial(641, 0);
  binomial.front() = 2095133040;
  binomial.back() = 1348781387;  // 23 29 31 37 41 43
  const Coeffs c = CyclotomicBlind(binomial);
  ASSERT_EQ(c.size(), 1001u);
  EXPECT_EQ(FindRationalRoots(c), RootsFromText({"1/1", "-1/1"}));
}

TEST(SieveBlind, ClosedFormWithAPlantedRoot) {
  // (36863557 x^639 + 261891630)(2x - 3): a_n = 2 23 29 31 41 43 keeps the
  // same primes out, and 3/2 joins the roots of x^m - 1.
  Coeffs binomial(640, 0);
  binomial.front() = 261891630;
  binomial.back() = 36863557;
  Polynomial last;
  last.MultiplyBy(binomial);
  last.MultiplyByLinear(2, 3);
  const Coeffs c = CyclotomicBlind(*last.ToCoeffs());
  ASSERT_EQ(c.size(), 1001u);
  EXPECT_TRUE(support::EverySearchLists(
      c, {"1/1", "-1/1", "3/2"},
      {.tunings = {{.escalation_threshold = 0, .seed = 7}}, .divisor_pairs = false}));
}

// The constructed equations of the fixture: ±1 are roots of each by
// construction (the lattice solution makes P(1) and P(-1) vanish), and two
// carry a planted root. Where the divisor-pair search is affordable it is the
// independent check; everywhere the roots must be exact and complete.
TEST(SieveBlind, FixtureEquationsListExactlyTheirRoots) {
  const auto equations = fixtures::ReadFixtureEquations(QUELBRIN_SIEVE_BLIND_FIXTURE);
  ASSERT_GE(equations.size(), 8u);
  for (const auto& equation : equations) {
    const Coeffs& c = equation.coefficients;
    std::vector<std::string> texts = {"1/1", "-1/1"};
    if (!equation.roots_line.empty()) texts.push_back(equation.roots_line);
    std::vector<Fraction> expected = RootsFromText(texts);
    support::SortForListing(expected);
    const std::size_t degree = c.size() - 1;
    const bool planted = !equation.roots_line.empty();
    support::Searches searches{.divisor_pairs = planted};
    if (planted) searches.tunings.push_back({.escalation_threshold = 0, .seed = degree});
    EXPECT_TRUE(support::EverySearchLists(c, RootTexts(expected), searches)) << "degree " << degree;
  }
}

// Divisors of a_0 that pass every fixed prime and the 62-bit prime the
// word test once used, without being roots. They must be turned away before
// the exact test, and the exact test must be cheap for any that get there.
TEST(FakeRoots, FixtureEquationsListExactlyTheirRoots) {
  const auto equations = fixtures::ReadFixtureEquations(QUELBRIN_FAKE_ROOTS_FIXTURE);
  ASSERT_GE(equations.size(), 3u);
  for (const auto& equation : equations) {
    const Coeffs& c = equation.coefficients;
    std::vector<std::string> texts;
    std::istringstream listed(equation.roots_line);
    for (std::string t; listed >> t;) texts.push_back(t);
    EXPECT_TRUE(support::EverySearchLists(
        c, texts, {.tunings = {{.seed = 12}, {.escalation_threshold = 0, .seed = 13}}}));
  }
}

TEST(WordPrimes, AreDistinctPrimesBelow2To62) {
  std::set<std::uint64_t> seen;
  for (std::uint64_t p : kWordPrimes) {
    EXPECT_TRUE(n_is_prime(p)) << p;
    EXPECT_LT(p, std::uint64_t{1} << 62);
    EXPECT_TRUE(seen.insert(p).second) << p;
  }
}

}  // namespace
}  // namespace quelbrin
