#include "solver/root_reconstruction.h"

#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

#include <algorithm>

#include "solver/flint_handles.h"

// Why the bounds hold. Every rational root a/b of s in lowest terms has, by
// the rational root theorem, b | lc(s) and a | s(0): |a| <= |s(0)| and
// 1 <= b <= |lc(s)|; and since every complex root z of s has |z| < 2^e and
// |1/z| < 2^e* (Fujiwara's bound on s and on its reversal),
// |a| = b |a/b| < |lc(s)| 2^e and b = |a| |b/a| < |a| 2^e*. So |a| <= N, the
// lesser of |s(0)| and |lc(s)| 2^e, and b <= D, the lesser of |lc(s)| and
// N 2^e*. Rational reconstruction modulo p^k > 2 N D finds the unique
// fraction with |numerator| <= N and denominator <= D congruent to the lift,
// so it returns a/b. Where that needs less precision, the last step takes
// instead the balanced residue y of lc(s) times the lift modulo
// p^k > 2 |lc(s)| 2^e: the integer lc(s) a/b is congruent to it and below
// |lc(s)| 2^e in size, so it is y, and y/lc(s) is a/b. The final precision is
// log2 of the lesser of 2 N D and 2 |lc(s)| 2^e: the root bound keeps it low
// for big ends and small roots, such as products of many x^2 - d, and the
// integer lc(s) a/b halves it for big ends of about equal size.

namespace quelbrin {

namespace {

// An e with |z| < 2^e for every complex root z of `poly` (degree >= 1), or
// with |1/z| < 2^e when `reversed` (then poly(0) != 0): Fujiwara's bound
// |z| <= 2 max_i |c_(n-i) / c_n|^(1/i), each ratio bounded by the bit lengths
// as |c_(n-i) / c_n| < 2^(bits(c_(n-i)) - bits(c_n) + 1). FLINT's
// fmpz_poly_bound_roots gives the bound to the integer, by a division and an
// i-th root per coefficient, which costs 1 ms at degree 10 000 and 25 ms at
// degree 10^6, more than the rest of some searches; a few bits more of
// precision cost less.
ulong RootBoundBits(const fmpz_poly_t poly, bool reversed) {
  const slong n = fmpz_poly_degree(poly);
  const auto coefficient = [&](slong i) { return poly->coeffs + (reversed ? n - i : i); };
  const slong lead_bits = static_cast<slong>(fmpz_bits(coefficient(n)));
  ulong largest = 0;
  for (slong i = 1; i <= n; ++i) {
    const fmpz* c = coefficient(n - i);
    if (fmpz_is_zero(c)) continue;
    const slong excess = static_cast<slong>(fmpz_bits(c)) - lead_bits + 1;
    if (excess > 0) largest = std::max(largest, static_cast<ulong>((excess + i - 1) / i));
  }
  return 1 + largest;
}

// The fraction y/lc(s) for the balanced residue y of lc(s) `root` modulo
// `modulus`, if |y| < bounds.integer.
bool ScaledInteger(fmpq_t out, const fmpz_t root, const fmpz_t modulus, const Bounds& bounds) {
  Fmpz y, half;
  fmpz_mul(y.v, root, bounds.lead.v);
  fmpz_mod(y.v, y.v, modulus);
  fmpz_fdiv_q_2exp(half.v, modulus, 1);
  if (fmpz_cmp(y.v, half.v) > 0) fmpz_sub(y.v, y.v, modulus);
  if (fmpz_cmpabs(y.v, bounds.integer.v) >= 0) return false;
  fmpq_set_fmpz_frac(out, y.v, bounds.lead.v);
  return true;
}

}  // namespace

Bounds RootBounds(const fmpz_poly_t s) {
  Bounds bounds;
  fmpz_abs(bounds.lead.v, fmpz_poly_lead(s));
  Fmpz twice_product, twice_integer;
  fmpz_abs(bounds.numerator.v, s->coeffs + 0);
  fmpz_mul_2exp(bounds.integer.v, bounds.lead.v, RootBoundBits(s, false));
  if (fmpz_cmp(bounds.integer.v, bounds.numerator.v) < 0)
    fmpz_set(bounds.numerator.v, bounds.integer.v);
  fmpz_set(bounds.denominator.v, bounds.lead.v);
  fmpz_mul_2exp(twice_product.v, bounds.numerator.v, RootBoundBits(s, true));
  if (fmpz_cmp(twice_product.v, bounds.denominator.v) < 0)
    fmpz_set(bounds.denominator.v, twice_product.v);
  fmpz_mul(twice_product.v, bounds.numerator.v, bounds.denominator.v);
  fmpz_mul_ui(twice_product.v, twice_product.v, 2);
  fmpz_mul_ui(twice_integer.v, bounds.integer.v, 2);
  // The final reconstruction is the one that needs the lower precision.
  bounds.by_integer = fmpz_cmp(twice_integer.v, twice_product.v) < 0;
  fmpz_swap(bounds.target.v, bounds.by_integer ? twice_integer.v : twice_product.v);
  return bounds;
}

bool Reconstruct(fmpq_t out, const fmpz_t root, const fmpz_t modulus, const Bounds& bounds,
                 bool last) {
  if (!last) return fmpq_reconstruct_fmpz(out, root, modulus) != 0;
  if (bounds.by_integer) return ScaledInteger(out, root, modulus, bounds);
  return fmpq_reconstruct_fmpz_2(out, root, modulus, bounds.numerator.v, bounds.denominator.v) != 0;
}

}  // namespace quelbrin
