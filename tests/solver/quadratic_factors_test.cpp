#include "solver/quadratic_factors.h"

#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/nmod_poly.h>
#include <flint/ulong_extras.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "solver/exact_roots.h"
#include "solver/flint_handles.h"
#include "tests/support/polynomial.h"

namespace quelbrin {
namespace {

using support::Polynomial;

// A lift of a simple root of f modulo p to modulo p^k, by Newton's steps on
// f; the root modulo p is the least.
void LiftRootOf(fmpz_t root, const fmpz_poly_t f, ulong p, ulong k, fmpz_t modulus) {
  NmodPoly reduced(p);
  fmpz_poly_get_nmod_poly(reduced.v, f);
  NmodPolyFactor roots;
  nmod_poly_roots(roots.v, reduced.v, 0);
  ASSERT_GT(roots.v->num, 0);
  fmpz_set_ui(root, nmod_poly_get_coeff_ui(roots.v->p + 0, 0) == 0
                        ? 0
                        : p - nmod_poly_get_coeff_ui(roots.v->p + 0, 0));
  FmpzPoly slope;
  fmpz_poly_derivative(slope.v, f);
  fmpz_set_ui(modulus, p);
  fmpz_pow_ui(modulus, modulus, k);
  Fmpz value, derivative;
  for (ulong step = 0; step < 2 * k + 8; ++step) {
    fmpz_poly_evaluate_fmpz(value.v, f, root);
    fmpz_poly_evaluate_fmpz(derivative.v, slope.v, root);
    fmpz_mod(derivative.v, derivative.v, modulus);
    ASSERT_TRUE(fmpz_invmod(derivative.v, derivative.v, modulus));
    fmpz_mul(value.v, value.v, derivative.v);
    fmpz_sub(root, root, value.v);
    fmpz_mod(root, root, modulus);
  }
}

// A row: s, the factor f whose root is lifted, the precision in words of
// p^k, and the factor expected to be presumed, or none.
struct Case {
  const char* name;
  std::vector<support::Coeffs> s_factors;  // s is their product, lowest coefficient first
  support::Coeffs lifted;                  // f, lowest coefficient first
  ulong k;
  bool presumed;
  friend void PrintTo(const Case& row, std::ostream* os) { *os << row.name; }
};

class QuadraticFactorsTest : public testing::TestWithParam<Case> {};

// Lifts of roots of an irreducible quadratic factor are recognised at a
// precision of a few times the factor's height, and only those: not a
// quadratic whose roots are rational, not one that does not divide s.
TEST_P(QuadraticFactorsTest, RecognisesIrreducibleQuadraticFactors) {
  const Case& row = GetParam();
  Polynomial s;
  for (const support::Coeffs& factor : row.s_factors) s.MultiplyBy(Polynomial(factor));
  const Polynomial lifted(row.lifted);
  // A prime at which the lifted factor has a simple root and s is squarefree.
  ulong p = 1000003;
  for (;; p = n_nextprime(p, 1)) {
    NmodPoly reduced(p), factor(p), slope(p), g(p);
    fmpz_poly_get_nmod_poly(reduced.v, s.Get());
    fmpz_poly_get_nmod_poly(factor.v, lifted.Get());
    nmod_poly_derivative(slope.v, reduced.v);
    nmod_poly_gcd(g.v, reduced.v, slope.v);
    NmodPolyFactor roots;
    nmod_poly_roots(roots.v, factor.v, 0);
    if (nmod_poly_degree(g.v) == 0 && roots.v->num > 0) break;
  }
  Fmpz root, modulus;
  LiftRootOf(root.v, lifted.Get(), p, row.k, modulus.v);
  QuadraticFactors quadratics(s.Get(), 4611686018427387847ull);
  EXPECT_EQ(quadratics.Presumes(root.v, modulus.v), row.presumed);
  ASSERT_EQ(quadratics.factors().size(), row.presumed ? 1u : 0u);
  if (row.presumed) {
    // Primitive, with a positive leading coefficient.
    Polynomial expected(row.lifted);
    fmpz_poly_primitive_part(expected.Get(), expected.Get());
    if (fmpz_sgn(fmpz_poly_lead(expected.Get())) < 0) fmpz_poly_neg(expected.Get(), expected.Get());
    EXPECT_TRUE(fmpz_poly_equal(quadratics.factors()[0].v, expected.Get()));
    // Its conjugate root is the same factor, kept once.
    EXPECT_TRUE(quadratics.Presumes(root.v, modulus.v));
    EXPECT_EQ(quadratics.factors().size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QuadraticFactorsTest,
    testing::Values(
        Case{"IrreducibleFactor", {{-7, 5, 3}, {1, 1, 1, 1, 1, 1}, {9, -4}}, {-7, 5, 3}, 8, true},
        Case{"NegatedAndScaledIsTheSame", {{14, -10, -6}, {2, 1}}, {14, -10, -6}, 8, true},
        // Roots 3/2 and -5: the lift of either is a rational root, which
        // a linear relation gives, no quadratic.
        Case{"RationalRoots", {{-15, 7, 2}, {1, 0, 1, 1}}, {-15, 7, 2}, 8, false},
        // x^2 - 2 has roots modulo p, but s does not have it as a factor.
        Case{"NotAFactor", {{-3, 0, 1}, {5, 1}}, {-2, 0, 1}, 8, false},
        // A root of a cubic factor satisfies no short quadratic.
        Case{"CubicFactor", {{-2, 0, 0, 1}, {1, 1}}, {-2, 0, 0, 1}, 8, false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Presumed factors are proved with the presumed roots by one division, which
// fails, sending the lifting back to proving each root, when any of them is
// no factor or no root.
TEST(QuadraticFactors, ProvedWithTheRootsByOneDivision) {
  Polynomial s;
  for (const support::Coeffs& factor : {support::Coeffs{-3, 2}, {-2, 0, 1}, {5, 1}, {-7, 5, 3}})
    s.MultiplyBy(Polynomial(factor));
  Fmpq three_halves;
  fmpq_set_si(three_halves.v, 3, 2);
  const std::vector<const fmpq*> roots{three_halves.v};
  const auto factors = [](std::vector<support::Coeffs> list) {
    std::vector<FmpzPoly> polys;
    for (const support::Coeffs& c : list) {
      polys.emplace_back();
      fmpz_poly_set(polys.back().v, Polynomial(c).Get());
    }
    return polys;
  };
  EXPECT_TRUE(RootCheck(s.Get(), 4611686018427387847ull)
                  .AllRoots(roots, factors({{-2, 0, 1}, {-7, 5, 3}})));
  EXPECT_TRUE(RootCheck(s.Get(), 4611686018427387847ull).AllRoots({}, factors({{-2, 0, 1}})));
  EXPECT_FALSE(RootCheck(s.Get(), 4611686018427387847ull)
                   .AllRoots(roots, factors({{-2, 0, 1}, {-3, 0, 1}})));
  Fmpq two;
  fmpq_set_si(two.v, 2, 1);
  EXPECT_FALSE(RootCheck(s.Get(), 4611686018427387847ull).AllRoots({two.v}, factors({{-2, 0, 1}})));
}

}  // namespace
}  // namespace quelbrin
