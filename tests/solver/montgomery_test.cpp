#include "solver/montgomery.h"

#include <flint/fmpz.h>
#include <flint/fmpz_mod.h>
#include <flint/fmpz_mod_poly.h>
#include <flint/fmpz_poly.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "solver/flint_handles.h"
#include "tests/support/polynomial.h"

namespace quelbrin {
namespace {

struct WordsCase {
  const char* name;
  int words;
  friend void PrintTo(const WordsCase& row, std::ostream* os) { *os << row.name; }
};

class MontgomeryTest : public testing::TestWithParam<WordsCase> {};

// The values and slopes of Horner's rule in Montgomery's form against FLINT's
// own evaluation reduced afterwards, at the word counts where the code
// changes: one word, the last width compiled for its own, the first beyond
// it, and the largest that is evaluated this way. Each modulus of that many
// words is tried: the largest, 2^(64 w) - 1, whose sums carry out of the top
// word, and random odd ones; the points include 0 and modulus - 1, and
// the coefficients are of either sign and larger than the modulus. The last
// round's polynomial is longer than the block of residues held at once, its
// last block a short one, and is checked against FLINT's evaluation modulo
// the modulus, which an exact evaluation at that length would take long for.
TEST_P(MontgomeryTest, AgreesWithFlintsEvaluation) {
  const int w = GetParam().words;
  const flint_bitcnt_t bits = 64 * static_cast<flint_bitcnt_t>(w);
  std::mt19937_64 rng(static_cast<std::uint64_t>(w));
  for (int round = 0; round < 5; ++round) {
    Fmpz modulus;
    if (round == 0) {
      fmpz_one(modulus.v);
      fmpz_mul_2exp(modulus.v, modulus.v, bits);
      fmpz_sub_ui(modulus.v, modulus.v, 1);
    } else {
      support::RandomInteger(modulus.v, bits, rng, false);
      fmpz_setbit(modulus.v, bits - 1);
      fmpz_setbit(modulus.v, 0);
    }
    ASSERT_EQ(fmpz_size(modulus.v), static_cast<mp_size_t>(w));
    support::Polynomial s;
    const bool long_one = round == 4;
    s.MultiplyByRandom(round == 1 ? 1 : long_one ? 2 * 4096 + 100 : 40, bits + 70, rng);
    FmpzPoly derivative;
    fmpz_poly_derivative(derivative.v, s.Get());

    const slong count = 32;
    FmpzVec points(count), values(count), slopes(count);
    fmpz_sub_ui(points.v + 1, modulus.v, 1);
    for (slong j = 2; j < count; ++j) {
      support::RandomInteger(points.v + j, bits, rng, false);
      fmpz_mod(points.v + j, points.v + j, modulus.v);
    }
    EvaluateWithSlopes(s.Get(), modulus.v, points.v, count, values.v, slopes.v);
    FmpzModCtx context(modulus.v);
    FmpzModPoly reduced(context.v), reduced_derivative(context.v);
    fmpz_mod_poly_set_fmpz_poly(reduced.v, s.Get(), context.v);
    fmpz_mod_poly_set_fmpz_poly(reduced_derivative.v, derivative.v, context.v);
    Fmpz expected;
    for (slong j = 0; j < count; ++j) {
      const std::string where = "round " + std::to_string(round) + ", point " + std::to_string(j);
      if (long_one) {
        fmpz_mod_poly_evaluate_fmpz(expected.v, reduced.v, points.v + j, context.v);
      } else {
        fmpz_poly_evaluate_fmpz(expected.v, s.Get(), points.v + j);
        fmpz_mod(expected.v, expected.v, modulus.v);
      }
      EXPECT_TRUE(fmpz_equal(values.v + j, expected.v)) << where;
      if (long_one) {
        fmpz_mod_poly_evaluate_fmpz(expected.v, reduced_derivative.v, points.v + j, context.v);
      } else {
        fmpz_poly_evaluate_fmpz(expected.v, derivative.v, points.v + j);
        fmpz_mod(expected.v, expected.v, modulus.v);
      }
      EXPECT_TRUE(fmpz_equal(slopes.v + j, expected.v)) << where << ", slope";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Words, MontgomeryTest,
                         testing::Values(WordsCase{"One", 1}, WordsCase{"Eight", 8},
                                         WordsCase{"Nine", 9}, WordsCase{"Sixteen", 16}),
                         [](const testing::TestParamInfo<WordsCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quelbrin
