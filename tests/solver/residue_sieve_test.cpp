#include "solver/residue_sieve.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "solver/residue_roots.h"
#include "tests/support/polynomial.h"

namespace quelbrin {
namespace {

using support::Coeffs;

std::uint32_t ValueModulo(const Coeffs& a, std::uint32_t x, std::uint32_t prime) {
  std::int64_t value = 0;
  for (std::size_t i = a.size(); i-- > 0;)
    value = ((value * x + a[i]) % static_cast<std::int64_t>(prime) + prime) % prime;
  return static_cast<std::uint32_t>(value);
}

// The vector evaluation with its rounded quotients must agree with exact
// modular arithmetic at every residue: for degrees below, at and far above
// the prime (folded), with full-range and with extreme coefficients.
TEST(RootsModulo, MatchesExactEvaluationAtEveryResidue) {
  std::mt19937 rng(20261216);
  std::uniform_int_distribution<std::int32_t> any(-2147483647, 2147483647);
  for (std::uint32_t prime : {2u, 3u, 23u, 61u, 257u, 1021u, kMaxSievePrime}) {
    for (std::size_t degree : {std::size_t{1}, std::size_t{7}, std::size_t{prime - 1},
                               std::size_t{prime}, std::size_t{1000}}) {
      for (int round = 0; round < 3; ++round) {
        Coeffs a(degree + 1);
        for (auto& c : a) c = round == 2 ? (any(rng) < 0 ? -2147483647 : 2147483647) : any(rng);
        // Plant roots so that the set is not almost always empty.
        if (round == 1) {
          a[0] = 0;
          a[0] = static_cast<std::int32_t>(-static_cast<std::int64_t>(ValueModulo(a, 1, prime)));
        }
        const ResidueBits roots = RootsModulo(a, prime);
        for (std::uint32_t x = 0; x < prime; ++x) {
          const bool expected = ValueModulo(a, x, prime) == 0;
          ASSERT_EQ(((roots[x / 64] >> (x % 64)) & 1) != 0, expected)
              << "prime " << prime << " degree " << degree << " residue " << x;
        }
        for (std::uint32_t x = prime; x < 64 * roots.size(); ++x)
          ASSERT_EQ((roots[x / 64] >> (x % 64)) & 1, 0u) << "bit beyond the prime";
      }
    }
  }
}

TEST(SmallModulus, ReducesEveryWordSizedValue) {
  for (std::uint32_t m : {1u, 2u, 3u, 61u, 1021u, kMaxSievePrime, 65536u}) {
    const SmallModulus modulus(m);
    for (std::uint64_t x : {std::uint64_t{0}, std::uint64_t{m - 1}, std::uint64_t{m},
                            std::uint64_t{m} * 12345 + 7, std::uint64_t{4294967295}}) {
      EXPECT_EQ(modulus.Reduce(x), x % m) << x << " mod " << m;
    }
  }
}

TEST(ResidueSieve, InvertsEveryUnitAndAdmitsBySign) {
  ResidueBits roots{};
  roots[0] = 0b1000;  // only 3 is a root modulo 7
  const ResidueSieve sieve(7, roots);
  EXPECT_EQ(sieve.RootCount(), 1u);
  for (std::uint64_t den = 1; den < 7; ++den) EXPECT_EQ(den * sieve.InverseOf(den) % 7, 1u);
  // 3/1, -4/1 = 3 and 6/2 = 3 (mod 7) can be roots; 4/1 and -3/1 cannot.
  EXPECT_TRUE(sieve.Admits(3, 1, sieve.InverseOf(1)));
  EXPECT_TRUE(sieve.Admits(4, -1, sieve.InverseOf(1)));
  EXPECT_TRUE(sieve.Admits(6, 1, sieve.InverseOf(2)));
  EXPECT_FALSE(sieve.Admits(4, 1, sieve.InverseOf(1)));
  EXPECT_FALSE(sieve.Admits(3, -1, sieve.InverseOf(1)));
}

}  // namespace
}  // namespace quelbrin
