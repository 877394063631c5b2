#include "solver/lift_evaluation.h"

#include <flint/fmpz.h>
#include <flint/fmpz_mod.h>
#include <flint/fmpz_mod_poly.h>
#include <flint/fmpz_poly.h>

#include <algorithm>
#include <vector>

#include "solver/flint_handles.h"
#include "solver/montgomery.h"

// The three methods and when each is taken. Horner's rule in Montgomery form
// on machine words (montgomery.cpp) costs about 2 w^2 word products per
// coefficient and point for a modulus of w <= 16 words, zeros included.
// Horner's rule over the non-zero terms only, on FLINT integers, multiplies
// by x^g across a gap of g zeros, x^(g-1) found by repeated squaring, so a
// term costs four products and reductions modulo M plus about log2(g)
// squarings: it serves every modulus for a handful of points, and every
// number of points when the zeros are most of the coefficients (a x^m - d,
// Q(x^k)). FLINT's remainder tree costs a few products of polynomials of the
// full length, which only many points repay.
//
// The memory beyond s. The Montgomery form holds the residues of one block
// of coefficients at a time, Horner's rule on FLINT integers reduces only
// the coefficients at least as long as the modulus, and the remainder tree,
// which holds s and s' reduced several times over, is taken only while s
// reduced is no longer than s or 8 MiB. A long s of short coefficients at a
// long modulus (the ends of 20 000 bits and the rest in -9..9) thus costs
// time in proportion to its length times the modulus's, never memory.

namespace quelbrin {

namespace {

// Up to this many points, Horner's rule on FLINT integers rather than the
// remainder tree, whatever the modulus.
constexpr slong kFewPoints = 8;
// The words of s reduced that the remainder tree may take whatever s's own
// size: 2^20 words, 8 MiB.
constexpr slong kTreeWords = slong{1} << 20;

}  // namespace

LiftEvaluation::LiftEvaluation(const fmpz_poly_t s) : s_(s) {
  const slong length = fmpz_poly_length(s);
  support_.reserve(static_cast<std::size_t>(length));
  for (slong i = 0; i < length; ++i)
    if (!fmpz_is_zero(s->coeffs + i)) support_.push_back(i);
  // Sparse when the non-zero terms are at most an eighth of the length.
  sparse_ = static_cast<slong>(support_.size()) * 8 <= length;
  for (slong i = 0; i < length; ++i) words_ += static_cast<slong>(fmpz_size(s->coeffs + i)) + 1;
}

// The remainder tree holds s and its derivative reduced, a few times over,
// so a long s of short coefficients would take many times its own size at a
// long modulus: it is taken while s reduced is no longer than s itself or
// kTreeWords, and Horner's rule, slower but in place, serves beyond.
bool LiftEvaluation::TreeFits(const fmpz_t modulus) const {
  const slong reduced = fmpz_poly_length(s_) * (static_cast<slong>(fmpz_size(modulus)) + 1);
  return reduced <= std::max(kTreeWords, words_);
}

void LiftEvaluation::Evaluate(const fmpz_t modulus, const fmpz_t half, const fmpz* points,
                              slong count, fmpz* values, fmpz* slopes) {
  if (!sparse_ && HornerPays(count, modulus))
    EvaluateWithSlopes(s_, modulus, points, count, values, slopes);
  else if (sparse_ || count <= kFewPoints || !TreeFits(modulus))
    EvaluateSparse(modulus, points, count, values, slopes);
  else
    EvaluateByTree(modulus, half, points, count, values, slopes);
}

// From the top term down, with v = the value and d = the derivative of the
// terms seen so far divided by x^e, e the last exponent seen: across a gap
// of g to the next exponent, v <- v x^g + c and d <- d x^g + v g x^(g-1),
// and a last gap to the exponent 0 with no coefficient.
void LiftEvaluation::EvaluateSparse(const fmpz_t modulus, const fmpz* points, slong count,
                                    fmpz* values, fmpz* slopes) {
  // The coefficients as they are, which each step's reduction takes care of,
  // save those at least as long as the modulus, reduced once for all the
  // points, in the order of the terms. No copy is longer than its
  // coefficient, where residues of every coefficient would take the
  // modulus's length each, negative small ones too.
  const std::size_t terms = support_.size();
  const auto is_long = [&](std::size_t t) {
    return fmpz_size(s_->coeffs + support_[t]) >= fmpz_size(modulus);
  };
  slong long_ones = 0;
  for (std::size_t t = 0; t < terms; ++t)
    if (is_long(t)) ++long_ones;
  FmpzVec reduced(long_ones);
  for (std::size_t t = 0, r = 0; t < terms; ++t)
    if (is_long(t)) fmpz_mod(reduced.v + r++, s_->coeffs + support_[t], modulus);
  // The coefficient of term t, going down from the top, with `r` the
  // reduced ones not yet passed.
  const auto coefficient = [&](std::size_t t, slong& r) -> const fmpz* {
    return is_long(t) ? reduced.v + --r : s_->coeffs + support_[t];
  };
  Fmpz power, step, scaled, t;
  for (slong j = 0; j < count; ++j) {
    const fmpz* x = points + j;
    fmpz* v = values + j;
    fmpz* d = slopes + j;
    slong r = long_ones;
    fmpz_mod(v, coefficient(terms - 1, r), modulus);
    fmpz_zero(d);
    slong exponent = support_.back();
    slong gap = 0;  // the gap that `step` and `scaled` belong to
    for (std::size_t k = terms - 1; exponent > 0; --k) {
      const slong next = k > 0 ? support_[k - 1] : 0;
      const slong g = exponent - next;
      if (g != gap) {
        fmpz_powm_ui(power.v, x, static_cast<ulong>(g - 1), modulus);  // x^(g-1)
        fmpz_mul(step.v, power.v, x);
        fmpz_mod(step.v, step.v, modulus);  // x^g
        fmpz_mul_ui(scaled.v, power.v, static_cast<ulong>(g));
        fmpz_mod(scaled.v, scaled.v, modulus);  // g x^(g-1)
        gap = g;
      }
      fmpz_mul(t.v, d, step.v);
      fmpz_addmul(t.v, v, scaled.v);
      fmpz_mod(d, t.v, modulus);
      fmpz_mul(t.v, v, step.v);
      if (k > 0) fmpz_add(t.v, t.v, coefficient(k - 1, r));
      fmpz_mod(v, t.v, modulus);
      exponent = next;
      if (k == 0) break;
    }
  }
}

// The roots are roots modulo `half`, and the slopes are needed only modulo
// it: the derivative is evaluated at that precision.
void LiftEvaluation::EvaluateByTree(const fmpz_t modulus, const fmpz_t half, const fmpz* points,
                                    slong count, fmpz* values, fmpz* slopes) {
  if (fmpz_poly_is_zero(derivative_.v)) fmpz_poly_derivative(derivative_.v, s_);
  FmpzModCtx full(modulus), low(half);
  {
    FmpzModPoly reduced(full.v);
    fmpz_mod_poly_set_fmpz_poly(reduced.v, s_, full.v);
    fmpz_mod_poly_evaluate_fmpz_vec(values, reduced.v, points, count, full.v);
  }
  FmpzModPoly slope(low.v);
  fmpz_mod_poly_set_fmpz_poly(slope.v, derivative_.v, low.v);
  fmpz_mod_poly_evaluate_fmpz_vec(slopes, slope.v, points, count, low.v);
}

}  // namespace quelbrin
