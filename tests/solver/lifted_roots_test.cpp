#include "solver/lifted_roots.h"

#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/ulong_extras.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "solver/flint_handles.h"
#include "solver/root_search.h"
#include "tests/support/factored_roots.h"
#include "tests/support/listing_order.h"
#include "tests/support/polynomial.h"
#include "tests/support/same_listing.h"

namespace quelbrin {
namespace {

using support::Coeffs;
using support::Polynomial;
using support::RootTexts;
using support::Texts;

Texts Lifted(const Polynomial& poly, std::uint64_t seed = 1, bool confirm_each = false) {
  return RootTexts(
      FindRationalRootsLifted(poly.Get(), {.seed = seed, .confirm_each = confirm_each}));
}

// The listing of a/b and -a/b for every b in 1..max_den and every a in
// 1..max_num coprime to it, with 0 when `zero`.
Texts SignedFractions(int max_num, int max_den, bool zero) {
  std::vector<Fraction> roots;
  if (zero) roots.push_back({0, 1});
  for (int b = 1; b <= max_den; ++b)
    for (int a = 1; a <= max_num; ++a)
      if (std::gcd(a, b) == 1) {
        roots.push_back({a, b});
        roots.push_back({-a, b});
      }
  support::SortForListing(roots);
  return RootTexts(roots);
}

// The listing by complete factorisation: the rational roots are the linear
// factors.
Texts ByFactoring(const Polynomial& poly) {
  return RootTexts(support::RootsByFactoring(poly.Get()));
}

// Equations within the window's limits: planted roots times a random
// cofactor, solved by every search, which must list the same lines; the
// divisor-pair search is the independent check of the others.
TEST(FindRationalRootsLifted, AgreesWithTheBoundedSearch) {
  std::mt19937_64 rng(16);
  std::uniform_int_distribution<int> degree(0, 12), coefficient(-20, 20), count(0, 4),
      numerator(-9, 9), denominator(1, 6);
  int compared = 0;
  for (int round = 0; round < 400; ++round) {
    Polynomial poly;
    for (int r = count(rng); r > 0; --r) poly.MultiplyByLinear(denominator(rng), numerator(rng));
    Coeffs cofactor(static_cast<std::size_t>(degree(rng)) + 1);
    for (auto& x : cofactor) x = coefficient(rng);
    if (cofactor.back() == 0) cofactor.back() = 1;
    poly.MultiplyBy(cofactor);
    const std::optional<Coeffs> c = poly.ToCoeffs();
    if (poly.Degree() < 1 || !c) continue;
    ASSERT_TRUE(support::EverySearchLists(*c, RootTexts(FindRationalRootsByDivisorPairs(*c)),
                                          {.seed = static_cast<std::uint64_t>(round) + 1}))
        << "round " << round;
    ++compared;
  }
  EXPECT_GT(compared, 300);
}

// The same at the window's largest degree: planted roots times a cofactor
// of 32-bit coefficients, and a few with no planted root at all.
TEST(FindRationalRootsLifted, AgreesWithTheBoundedSearchAtDegree1000) {
  std::mt19937_64 rng(1000);
  std::uniform_int_distribution<std::int32_t> any(-2147483647, 2147483647), unit(-1, 1);
  int compared = 0;
  for (int round = 0; round < 12; ++round) {
    const bool planted = round % 3 != 0;
    Polynomial poly;
    Coeffs cofactor(planted ? 996 : 1001);
    for (auto& x : cofactor) x = planted ? unit(rng) : any(rng);
    if (cofactor.back() == 0) cofactor.back() = 1;
    if (cofactor.front() == 0) cofactor.front() = -1;
    if (planted) {
      poly.MultiplyByLinear(1, 1, 2);
      poly.MultiplyByLinear(3, -2);
      poly.MultiplyByLinear(5, 7);
      poly.MultiplyByLinear(1, 0);
    }
    poly.MultiplyBy(cofactor);
    const std::optional<Coeffs> c = poly.ToCoeffs();
    if (!c) continue;
    ASSERT_TRUE(support::EverySearchListsTheSame(*c, {.divisor_pairs = false, .seed = rng()}))
        << "round " << round;
    ++compared;
  }
  EXPECT_GT(compared, 6);
}

// Random equations of every shape against complete factorisation: planted
// roots of up to 130 bits, repeated, zero, content, big cofactors.
TEST(FindRationalRootsLifted, AgreesWithFactorisation) {
  std::mt19937_64 rng(1616);
  int compared = 0;
  for (int round = 0; round < 150; ++round) {
    Polynomial poly;
    const int roots = static_cast<int>(rng() % 5);
    for (int r = 0; r < roots; ++r) {
      const flint_bitcnt_t bits = 1 + rng() % 130;
      Fmpz num, den;
      for (flint_bitcnt_t b = 0; b < bits; b += 32) {
        fmpz_mul_2exp(num.v, num.v, 32);
        fmpz_add_ui(num.v, num.v, rng() & 0xffffffffu);
        fmpz_mul_2exp(den.v, den.v, 32);
        fmpz_add_ui(den.v, den.v, rng() & 0xffffffffu);
      }
      fmpz_fdiv_r_2exp(num.v, num.v, bits);
      fmpz_fdiv_r_2exp(den.v, den.v, 1 + rng() % bits);
      if (fmpz_is_zero(den.v)) fmpz_one(den.v);
      if (rng() & 1) fmpz_neg(num.v, num.v);
      poly.MultiplyByLinear(den.v, num.v, 1 + static_cast<int>(rng() % 3));
    }
    poly.MultiplyByRandom(static_cast<slong>(rng() % 25), 1 + rng() % 200, rng);
    if (rng() % 4 == 0) poly.Scale(static_cast<slong>(rng() % 1000) + 2);
    if (rng() % 4 == 0) poly.ShiftLeft(static_cast<slong>(rng() % 3) + 1);
    if (poly.Degree() < 1) continue;
    const Texts expected = ByFactoring(poly);
    const std::uint64_t seed = rng();
    ASSERT_EQ(Lifted(poly, seed), expected) << "round " << round;
    ASSERT_EQ(Lifted(poly, seed, true), expected) << "round " << round << ", each confirmed";
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

// Families that each take a path of their own: sparse equations, numbers of
// many words with few roots modulo p, ends that every small prime divides.
// The listing by factorisation is the answer, for several draws of primes.
struct Family {
  const char* name;
  void (*build)(Polynomial&, std::mt19937_64&);
  friend void PrintTo(const Family& row, std::ostream* os) { *os << row.name; }
};

class LiftedFamilyTest : public testing::TestWithParam<Family> {};

TEST_P(LiftedFamilyTest, AgreesWithFactorisation) {
  std::mt19937_64 rng(23);
  for (int round = 0; round < 3; ++round) {
    Polynomial poly;
    GetParam().build(poly, rng);
    const Texts expected = ByFactoring(poly);
    for (std::uint64_t seed : {1, 2, 3}) {
      ASSERT_EQ(Lifted(poly, seed + 7 * round), expected) << "round " << round << ", seed " << seed;
      ASSERT_EQ(Lifted(poly, seed + 7 * round, true), expected)
          << "round " << round << ", seed " << seed << ", each confirmed";
    }
  }
}

// b x - a with a and b random of `bits` bits, b > 0.
void TimesRandomLinear(Polynomial& poly, flint_bitcnt_t bits, std::mt19937_64& rng) {
  Fmpz a, b;
  support::RandomInteger(a.v, bits, rng, true);
  support::RandomInteger(b.v, bits, rng, false);
  if (fmpz_is_zero(b.v)) fmpz_one(b.v);
  poly.MultiplyByLinear(b.v, a.v);
}

// c x^m + d with c and d random of `bits` bits, both non-zero.
void TimesRandomBinomial(Polynomial& poly, slong m, flint_bitcnt_t bits, std::mt19937_64& rng) {
  Fmpz c;
  FmpzPoly f;
  support::RandomInteger(c.v, bits, rng, true);
  if (fmpz_is_zero(c.v)) fmpz_one(c.v);
  fmpz_poly_set_coeff_fmpz(f.v, 0, c.v);
  support::RandomInteger(c.v, bits, rng, false);
  if (fmpz_is_zero(c.v)) fmpz_one(c.v);
  fmpz_poly_set_coeff_fmpz(f.v, m, c.v);
  poly.MultiplyBy(f.v);
}

// The product by f^e, f = b x - a with a and b random of `bits` bits, b > 0.
void TimesPowerOfRandomLinear(Polynomial& poly, ulong e, flint_bitcnt_t bits,
                              std::mt19937_64& rng) {
  Polynomial f;
  TimesRandomLinear(f, bits, rng);
  FmpzPoly power;
  fmpz_poly_pow(power.v, f.Get(), e);
  poly.MultiplyBy(power.v);
}

// The product of the primes in [low, high).
Fmpz PrimeProduct(ulong low, ulong high) {
  Fmpz product(1);
  for (ulong p = n_nextprime(low - 1, 1); p < high; p = n_nextprime(p, 1))
    fmpz_mul_ui(product.v, product.v, p);
  return product;
}

// Irreducible quadratic factors, whose roots modulo p are set aside before
// the last precision, beside a reducible one and rational roots, at a
// degree where they are sought.
void TimesQuadraticFactors(Polynomial& p, std::mt19937_64& rng) {
  for (int i = 0; i < 16; ++i) {
    Polynomial q;
    q.MultiplyByRandom(2, 32, rng);
    p.MultiplyBy(q);
  }
  p.MultiplyBy(Polynomial({-15, 7, 2}));  // (2x - 3)(x + 5)
  for (int i = 0; i < 3; ++i) TimesRandomLinear(p, 40, rng);
  for (std::int32_t d : {2, 3, 6}) p.MultiplyBy(Polynomial({-d, 0, 1}));
}

// Quadratic factors at long ends over small coefficients, whose last
// precision is far beyond the factors' height.
void TimesQuadraticFactorsAtLongEnds(Polynomial& p, std::mt19937_64& rng) {
  for (std::int32_t d : {2, 3, 6}) p.MultiplyBy(Polynomial({-d, 0, 1}));
  p.MultiplyBy(Polynomial({5, -1, 3}));
  Polynomial c;
  c.MultiplyByRandom(40, 4, rng);
  support::RandomInteger(fmpz_poly_lead(c.Get()), 3000, rng, false);
  fmpz_add_ui(fmpz_poly_lead(c.Get()), fmpz_poly_lead(c.Get()), 1);
  support::RandomInteger(c.Get()->coeffs, 3000, rng, true);
  fmpz_add_ui(c.Get()->coeffs, c.Get()->coeffs, 1);
  p.MultiplyBy(c);
  TimesRandomLinear(p, 1000, rng);
}

INSTANTIATE_TEST_SUITE_P(Lifted, LiftedFamilyTest,
                         testing::Values(
                             // Four terms over a length of 122, with 800-bit ends: the sparse
                             // evaluation at a modulus of many words.
                             Family{"SparseWide",
                                    [](Polynomial& p, std::mt19937_64& rng) {
                                      TimesRandomLinear(p, 800, rng);
                                      TimesRandomBinomial(p, 121, 800, rng);
                                    }},
                             // x^96 - 1 has up to 96 roots modulo p, lifted together through the
                             // sparse evaluation.
                             Family{"SparseManyResidues",
                                    [](Polynomial& p, std::mt19937_64& rng) {
                                      p.MultiplyByBinomial(96, -1);
                                      TimesRandomBinomial(p, 5, 200, rng);
                                      p.ShiftLeft(1);
                                    }},
                             // Coefficients of 20 000 bits at degree 3, one rational root.
                             Family{"CubicOfManyWords",
                                    [](Polynomial& p, std::mt19937_64& rng) {
                                      TimesRandomLinear(p, 20000, rng);
                                      TimesRandomBinomial(p, 2, 20000, rng);
                                    }},
                             // A sparse equation whose quotient by its root would be dense with
                             // long numbers: the root is proved by its exact value.
                             Family{"SparseProvedByValue",
                                    [](Polynomial& p, std::mt19937_64& rng) {
                                      p.MultiplyByLinear(3, 2);
                                      TimesRandomBinomial(p, 100, 2000, rng);
                                    }},
                             // Every prime of the first tier of screening divides the leading
                             // coefficient.
                             Family{"LeadOfEverySmallPrime",
                                    [](Polynomial& p, std::mt19937_64& rng) {
                                      p.MultiplyByRandom(30, 8, rng);
                                      p.MultiplyByLinear(2, -1);
                                      p.MultiplyByLinear(PrimeProduct(64, 512).v, Fmpz(-1).v);
                                    }},
                             // Roots that meet modulo every screening prime: those of T and of
                             // T(x + M), T = (x^2 - 2)(x^2 - 3)(x^2 - 6) (each prime sees a root
                             // of one factor) and M the product of the primes below 2 040; the
                             // lifting prime is drawn.
                             Family{"DoubleRootsAtEveryScreeningPrime",
                                    [](Polynomial& p, std::mt19937_64& rng) {
                                      FmpzPoly t, shift, shifted;
                                      fmpz_poly_one(t.v);
                                      for (std::int32_t d : {2, 3, 6})
                                        fmpz_poly_mul(t.v, t.v, Polynomial({-d, 0, 1}).Get());
                                      fmpz_poly_set_coeff_fmpz(shift.v, 0, PrimeProduct(3, 2040).v);
                                      fmpz_poly_set_coeff_si(shift.v, 1, 1);
                                      fmpz_poly_compose(shifted.v, t.v, shift.v);
                                      p.MultiplyBy(t.v);
                                      p.MultiplyBy(shifted.v);
                                      Fmpz u, v;
                                      support::RandomInteger(u.v, 32, rng, false);
                                      support::RandomInteger(v.v, 32, rng, false);
                                      fmpz_add_ui(u.v, u.v, 1);
                                      fmpz_add_ui(v.v, v.v, 1);
                                      fmpz_pow_ui(u.v, u.v, 12);
                                      fmpz_pow_ui(v.v, v.v, 12);
                                      fmpz_neg(u.v, u.v);
                                      FmpzPoly binomial;  // (v x)^12 - u^12
                                      fmpz_poly_set_coeff_fmpz(binomial.v, 12, v.v);
                                      fmpz_poly_set_coeff_fmpz(binomial.v, 0, u.v);
                                      p.MultiplyBy(binomial.v);
                                    }},
                             // Q(x^2) and Q(x^3), solved through Q: quadratics a x^2 - d of 64
                             // bits, two of them with rational roots, and a cubic in x^3 with
                             // one root that is a cube and one that is not.
                             Family{"EvenThroughQuadratics",
                                    [](Polynomial& p, std::mt19937_64& rng) {
                                      for (int i = 0; i < 12; ++i) {
                                        Fmpz a, d;
                                        support::RandomInteger(a.v, 64, rng, false);
                                        support::RandomInteger(d.v, 64, rng, false);
                                        fmpz_add_ui(a.v, a.v, 1);
                                        if (i == 0) fmpz_set(d.v, a.v);  // a (x^2 - 1)
                                        FmpzPoly f;
                                        fmpz_poly_set_coeff_fmpz(f.v, 2, a.v);
                                        fmpz_neg(d.v, d.v);
                                        fmpz_poly_set_coeff_fmpz(f.v, 0, d.v);
                                        p.MultiplyBy(f.v);
                                      }
                                      p.MultiplyBy(Polynomial({-4, 0, 9}));
                                      p.MultiplyBy(Polynomial({1, 0, 0, 0, 1}));
                                    }},
                             Family{"OddThroughCubics",
                                    [](Polynomial& p, std::mt19937_64& rng) {
                                      Polynomial q({27, 8});  // 8 y + 27: y = -27/8 = (-3/2)^3
                                      q.MultiplyBy(Polynomial({-5, 1}));
                                      q.MultiplyByRandom(3, 40, rng);
                                      FmpzPoly cube;
                                      fmpz_poly_set_coeff_si(cube.v, 3, 1);
                                      fmpz_poly_compose(p.Get(), q.Get(), cube.v);
                                    }},
                             Family{"QuadraticFactorsSetAside", TimesQuadraticFactors},
                             Family{"QuadraticFactorsAtLongEnds", TimesQuadraticFactorsAtLongEnds},
                             // A dense equation of 3 000-bit coefficients with a few roots.
                             Family{"DenseOfManyWords",
                                    [](Polynomial& p, std::mt19937_64& rng) {
                                      for (int i = 0; i < 3; ++i) TimesRandomLinear(p, 3000, rng);
                                      p.MultiplyByRandom(40, 3000, rng);
                                    }},
                             // Long powers of short factors, beside an irreducible square and
                             // simple factors: the squarefree part from its factorisation modulo
                             // word primes.
                             Family{"LongPowersOfShortFactors",
                                    [](Polynomial& p, std::mt19937_64& rng) {
                                      TimesPowerOfRandomLinear(p, 60, 64, rng);
                                      TimesPowerOfRandomLinear(p, 40, 32, rng);
                                      FmpzPoly square;
                                      fmpz_poly_pow(square.v, Polynomial({-2, 0, 1}).Get(), 2);
                                      p.MultiplyBy(square.v);
                                      TimesRandomLinear(p, 16, rng);
                                      p.MultiplyByRandom(3, 20, rng);
                                    }},
                             Family{"PowerOfOneLinear",
                                    [](Polynomial& p, std::mt19937_64& rng) {
                                      TimesPowerOfRandomLinear(p, 150, 64, rng);
                                    }},
                             // A square of long coefficients: too long for the modular
                             // factorisation's budget, so the exact gcd.
                             Family{"SquareOfLongFactor",
                                    [](Polynomial& p, std::mt19937_64& rng) {
                                      Polynomial f;
                                      f.MultiplyByRandom(4, 400, rng);
                                      TimesRandomLinear(f, 400, rng);
                                      FmpzPoly square;
                                      fmpz_poly_pow(square.v, f.Get(), 2);
                                      p.MultiplyBy(square.v);
                                      TimesRandomLinear(p, 30, rng);
                                    }},
                             // Powers under a long content and a negative leading coefficient:
                             // both divided out before the squarefree part.
                             Family{"PowersUnderAContent",
                                    [](Polynomial& p, std::mt19937_64& rng) {
                                      TimesPowerOfRandomLinear(p, 40, 48, rng);
                                      FmpzPoly square;
                                      fmpz_poly_pow(square.v, Polynomial({1, 0, 1}).Get(), 2);
                                      p.MultiplyBy(square.v);
                                      TimesRandomLinear(p, 20, rng);
                                      Fmpz c;
                                      support::RandomInteger(c.v, 100, rng, false);
                                      fmpz_add_ui(c.v, c.v, 2);
                                      fmpz_neg(c.v, c.v);
                                      fmpz_poly_scalar_mul_fmpz(p.Get(), p.Get(), c.v);
                                    }}),
                         [](const testing::TestParamInfo<Family>& info) {
                           return std::string(info.param.name);
                         });

struct KnownAnswer {
  const char* name;
  void (*build)(Polynomial&);
  Texts lines;
  friend void PrintTo(const KnownAnswer& row, std::ostream* os) { *os << row.name; }
};

class LiftedKnownAnswerTest : public testing::TestWithParam<KnownAnswer> {};

TEST_P(LiftedKnownAnswerTest, ListsExactlyTheseRoots) {
  Polynomial poly;
  GetParam().build(poly);
  // Whichever primes are drawn, and whether the candidates are confirmed
  // together or each where it is met.
  for (std::uint64_t seed : {1, 2, 3, 99}) {
    EXPECT_EQ(Lifted(poly, seed), GetParam().lines) << "seed " << seed;
    EXPECT_EQ(Lifted(poly, seed, true), GetParam().lines) << "seed " << seed << ", each confirmed";
  }
}

constexpr const char* k64 = "18446744073709551557";              // a prime below 2^64
constexpr const char* k65 = "36893488147419103231";              // 2^65 - 1
constexpr const char* k100 = "1267650600228229401496703205653";  // a prime above 2^100
// 2^300 + 1 and 2^300 + 3, coprime.
constexpr const char* k300 =
    "2037035976334486086268445688409378161051468393665936250636140449354381299763336706183397377";
constexpr const char* k301 =
    "2037035976334486086268445688409378161051468393665936250636140449354381299763336706183397379";

INSTANTIATE_TEST_SUITE_P(
    Lifted, LiftedKnownAnswerTest,
    testing::Values(
        // Content and a leading coefficient of either sign change nothing.
        KnownAnswer{"Content",
                    [](Polynomial& p) {
                      p.MultiplyByLinear(3, 2);
                      p.MultiplyByLinear(1, -5);
                      p.MultiplyByBinomial(2, 1);
                      p.Scale(-1234567);
                    },
                    {"-5/1", "2/3"}},
        // Zero as a root of multiplicity 3 and a constant left after it.
        KnownAnswer{"OnlyZero", [](Polynomial& p) { p.ShiftLeft(3); }, {"0"}},
        KnownAnswer{"ZeroAndHalf",
                    [](Polynomial& p) {
                      p.MultiplyByLinear(2, 1);
                      p.ShiftLeft(2);
                    },
                    {"0", "1/2"}},
        // Multiplicity 50 of two roots: the squarefree part is what is lifted.
        KnownAnswer{"Multiplicity50",
                    [](Polynomial& p) {
                      p.MultiplyByLinear(7, -3, 50);
                      p.MultiplyByLinear(1, 1, 50);
                      p.MultiplyByBinomial(3, 2);
                    },
                    {"1/1", "-3/7"}},
        // Roots at and beyond 64 bits, the ends of the coefficient bound.
        KnownAnswer{"WideRoots",
                    [](Polynomial& p) {
                      p.MultiplyByLinear(k65, k64);
                      p.MultiplyByLinear("1", std::string("-") + k100);
                      p.MultiplyByLinear(k100, "1", 2);
                      p.MultiplyByBinomial(5, -3);
                    },
                    {std::string("-") + k100 + "/1", std::string(k64) + "/" + k65,
                     std::string("1/") + k100}},
        // Roots at the bound on the roots' size, far below the constant
        // term, and at the bound on their reciprocals.
        KnownAnswer{
            "RootsAtTheSizeBound",
            [](Polynomial& p) {
              p.MultiplyByLinear("1", "18446744073709551616");
              p.MultiplyByLinear("1", "-55340232221128654849");
              p.MultiplyByLinear("18446744073709551616", "3");
              p.MultiplyByBinomial(3, -5);
              p.MultiplyBy(Polynomial({-7, 0, 2}));
            },
            {"18446744073709551616/1", "-55340232221128654849/1", "3/18446744073709551616"}},
        // Cyclotomic families: x^m - 1 has gcd(m, p - 1) roots modulo p.
        KnownAnswer{
            "UnityEven", [](Polynomial& p) { p.MultiplyByBinomial(55440, -1); }, {"1/1", "-1/1"}},
        KnownAnswer{"UnityOdd", [](Polynomial& p) { p.MultiplyByBinomial(45045, -1); }, {"1/1"}},
        KnownAnswer{
            "MinusUnityOdd", [](Polynomial& p) { p.MultiplyByBinomial(4095, 1); }, {"-1/1"}},
        KnownAnswer{"MinusUnityEven", [](Polynomial& p) { p.MultiplyByBinomial(4096, 1); }, {}},
        KnownAnswer{"UnityProduct",
                    [](Polynomial& p) {
                      for (slong m : {144, 60, 46, 52, 58, 5040}) p.MultiplyByBinomial(m, -1);
                      p.MultiplyByLinear(5, 4);
                    },
                    {"1/1", "-1/1", "4/5"}},
        // Every small prime has all its residues as roots, and they meet:
        // no screening prime can lift, a word prime must.
        KnownAnswer{"ManySmallRoots",
                    [](Polynomial& p) {
                      for (int i = -150; i <= 150; ++i) p.MultiplyByLinear(1, i);
                    },
                    SignedFractions(150, 1, true)},
        // Many fractions, meeting modulo every small prime, among factors
        // without a root: confirmed many at a time.
        KnownAnswer{"ManyFractions",
                    [](Polynomial& p) {
                      for (int b = 1; b <= 6; ++b)
                        for (int a = -12; a <= 12; ++a)
                          if (std::gcd(a, b) == 1) p.MultiplyByLinear(b, a);
                      p.MultiplyByBinomial(2, -2);
                      p.MultiplyByBinomial(6, 7);
                    },
                    SignedFractions(12, 6, true)},
        // Many integer roots among quadratics c x^2 - 3 (c^2 + 1) without a
        // rational root, whose lifts reconstruct to fractions that divide
        // the ends at low precision: a batch with a non-root in it fails and
        // its candidates are confirmed one by one.
        KnownAnswer{"BatchWithNonRoot",
                    [](Polynomial& p) {
                      for (int a = 1; a <= 40; ++a) {
                        p.MultiplyByLinear(1, a);
                        p.MultiplyByLinear(1, -a);
                      }
                      for (int c = 2; c < 12; ++c) {
                        Polynomial quadratic({-3 * (c * c + 1), 0, c});
                        p.MultiplyBy(quadratic);
                      }
                    },
                    SignedFractions(40, 1, false)},
        // A root of 300-bit numerator and denominator, reconstructed from
        // many words of precision.
        KnownAnswer{"HugeRoot",
                    [](Polynomial& p) {
                      p.MultiplyByLinear(k300, k301);
                      p.MultiplyByBinomial(3, 5);
                      p.MultiplyByLinear(k300, k300 + std::string("1"));
                    },
                    {std::string(k301) + "/" + k300, std::string(k300) + "1/" + k300}},
        // Degrees 1 and 2 by their formulas, with content, zero roots and
        // numbers past every word.
        KnownAnswer{"LinearWide",
                    [](Polynomial& p) {
                      p.MultiplyByLinear(k300, k301);
                      p.Scale(-6);
                    },
                    {std::string(k301) + "/" + k300}},
        KnownAnswer{"LinearWithZero",
                    [](Polynomial& p) {
                      p.MultiplyByLinear(k65, std::string("-") + k100);
                      p.ShiftLeft(2);
                    },
                    {"0", std::string("-") + k100 + "/" + k65}},
        KnownAnswer{"QuadraticTwoRoots",
                    [](Polynomial& p) {
                      p.MultiplyByLinear(k100, "-1");
                      p.MultiplyByLinear(3, 2);
                      p.Scale(10);
                    },
                    {"2/3", std::string("-1/") + k100}},
        KnownAnswer{"QuadraticDoubleRoot",
                    [](Polynomial& p) { p.MultiplyByLinear(k65, k64, 2); },
                    {std::string(k64) + "/" + k65}},
        KnownAnswer{"QuadraticIrrational",
                    [](Polynomial& p) {
                      p.MultiplyByBinomial(2, -2);
                      p.Scale(1000003);
                    },
                    {}},
        KnownAnswer{"QuadraticComplex",
                    [](Polynomial& p) {
                      Fmpz c;
                      fmpz_set_str(c.v, k300, 10);
                      p.MultiplyByBinomial(2, c.v);
                    },
                    {}},
        // Roots modulo p with no rational root behind them.
        KnownAnswer{"NoRoot",
                    [](Polynomial& p) {
                      p.MultiplyByBinomial(2, -2);
                      p.MultiplyByBinomial(4, 1);
                    },
                    {}}),
    [](const testing::TestParamInfo<KnownAnswer>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quelbrin
