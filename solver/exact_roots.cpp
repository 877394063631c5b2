#include "solver/exact_roots.h"

#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/nmod.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <vector>

#include "solver/flint_handles.h"

// Why only roots pass, and cheaply. A candidate that is not a root is dropped
// after the divisibility of the ends or after one evaluation modulo the word
// prime, each at most n steps; the exact division of the survivors stops at
// the first inexact quotient or at Mignotte's bound on the quotient's
// coefficients, so it costs no more than the quotient of a true root may
// cost. Testing later candidates on the rest R, each root proved divided
// out, is sound: the rational roots of s not yet found are those of R. Several
// candidates are proved at once by dividing R by the product g of their
// b x - a: these are primitive and pairwise coprime, so g | R over the
// rationals exactly when each is a root, and then over the integers too
// (Gauss's lemma); should g not divide R, each is tested on its own. Many
// roots (x - i for i in -600..600 has 1201, with 9 000-bit coefficients)
// would cost a synthetic division each, r n steps on long numbers; proved by
// one division by their product (a product tree, then one quasi-linear
// division) they cost about as much as multiplying them out. A root of a
// sparse R, whose quotient would be dense with long numbers, is proved
// instead by the exact value b^n R(a/b), a sum over the non-zero terms, when
// that costs less; it is then not divided out, and R stays as it was, which
// keeps every later test sound: the rational roots of s not yet found are
// still roots of R, and a test never passes a fraction that is no root of R.

namespace quelbrin {

RootCheck::RootCheck(const fmpz_poly_t s, ulong check_prime) : rest_(s), q_(check_prime) {
  nmod_init(&mod_, q_);
}

bool RootCheck::Plausible(const fmpq_t candidate) const {
  const fmpz* num = fmpq_numref(candidate);
  return !fmpz_is_zero(num) && fmpz_divisible(fmpz_poly_lead(rest_), fmpq_denref(candidate)) &&
         fmpz_divisible(rest_->coeffs + 0, num);
}

bool RootCheck::Proves(const fmpq_t candidate) {
  const fmpz* a = fmpq_numref(candidate);
  const fmpz* b = fmpq_denref(candidate);
  if (ValuePays(a, b)) return VanishesExactly(a, b);
  return DividesExactly(a, b);
}

// The exact value costs products of numbers up to n max(bits(a), bits(b))
// plus the coefficients' bits for each non-zero term; the synthetic
// division at least n steps on numbers of the coefficients' size.
bool RootCheck::ValuePays(const fmpz_t a, const fmpz_t b) {
  const slong n = fmpz_poly_degree(rest_);
  if (terms_ == 0) {
    for (slong i = 0; i <= n; ++i) terms_ += !fmpz_is_zero(rest_->coeffs + i);
    coefficient_bits_ = FLINT_ABS(fmpz_poly_max_bits(rest_));
  }
  const double coefficient_bits = static_cast<double>(coefficient_bits_);
  const double root_bits = static_cast<double>(std::max(fmpz_bits(a), fmpz_bits(b)));
  const double value =
      static_cast<double>(terms_) * (static_cast<double>(n) * root_bits + coefficient_bits);
  return value < static_cast<double>(n) * coefficient_bits;
}

// b^n R(a/b) = sum of c_i a^i b^(n-i) over the non-zero c_i, with the
// powers of a raised across each gap by repeated squaring.
bool RootCheck::VanishesExactly(const fmpz_t a, const fmpz_t b) {
  const slong n = fmpz_poly_degree(rest_);
  // b^(n-i) for each non-zero c_i, from the top down.
  std::vector<Fmpz> low_powers;
  Fmpz power, gap_power, term, sum;
  fmpz_one(power.v);
  slong last = n;
  for (slong i = n; i >= 0; --i) {
    if (fmpz_is_zero(rest_->coeffs + i)) continue;
    fmpz_pow_ui(gap_power.v, b, static_cast<ulong>(last - i));
    fmpz_mul(power.v, power.v, gap_power.v);
    last = i;
    low_powers.emplace_back();
    fmpz_set(low_powers.back().v, power.v);
  }
  fmpz_one(power.v);
  last = 0;
  for (slong i = 0; i <= n; ++i) {
    if (fmpz_is_zero(rest_->coeffs + i)) continue;
    fmpz_pow_ui(gap_power.v, a, static_cast<ulong>(i - last));
    fmpz_mul(power.v, power.v, gap_power.v);
    last = i;
    fmpz_mul(term.v, power.v, low_powers.back().v);
    low_powers.pop_back();
    fmpz_addmul(sum.v, term.v, rest_->coeffs + i);
  }
  return fmpz_is_zero(sum.v);
}

// R modulo q is reduced once, at the first call after each division.
bool RootCheck::VanishesModulo(const fmpq_t candidate) {
  if (residues_.empty()) {
    residues_.resize(static_cast<std::size_t>(fmpz_poly_length(rest_)));
    for (std::size_t i = 0; i < residues_.size(); ++i)
      residues_[i] = fmpz_fdiv_ui(rest_->coeffs + i, q_);
  }
  const ulong x =
      n_mulmod2_preinv(fmpz_fdiv_ui(fmpq_numref(candidate), q_),
                       n_invmod(fmpz_fdiv_ui(fmpq_denref(candidate), q_), q_), q_, mod_.ninv);
  ulong value = 0;
  for (std::size_t i = residues_.size(); i-- > 0;)
    value = nmod_add(n_mulmod2_preinv(value, x, q_, mod_.ninv), residues_[i], mod_);
  return value == 0;
}

bool RootCheck::AllRoots(const std::vector<const fmpq*>& candidates,
                         const std::vector<FmpzPoly>& factors) {
  // The candidates' b x - a and the factors, multiplied in pairs, level by
  // level, so that the product costs about as much as its last
  // multiplication; FLINT multiplies the candidates out as a balanced tree
  // itself, taking the fractions side by side, and copying them costs far
  // less than the product.
  std::vector<FmpzPoly> level(1);
  const slong count = static_cast<slong>(candidates.size());
  {
    FmpqVec roots(count);
    for (slong i = 0; i < count; ++i)
      fmpq_set(roots.v + i, candidates[static_cast<std::size_t>(i)]);
    fmpz_poly_product_roots_fmpq_vec(level[0].v, roots.v, count);
  }
  for (const FmpzPoly& factor : factors) {
    level.emplace_back();
    fmpz_poly_set(level.back().v, factor.v);
  }
  while (level.size() > 1) {
    std::vector<FmpzPoly> next;
    for (std::size_t i = 0; i + 1 < level.size(); i += 2) {
      next.emplace_back();
      fmpz_poly_mul(next.back().v, level[i].v, level[i + 1].v);
    }
    if (level.size() % 2 == 1) next.push_back(std::move(level.back()));
    level = std::move(next);
  }
  FmpzPoly q;
  if (!fmpz_poly_divides(q.v, rest_, level[0].v)) return false;
  Replace(q.v);
  return true;
}

void RootCheck::Replace(fmpz_poly_t quotient) {
  fmpz_poly_swap(own_.v, quotient);
  rest_ = own_.v;
  residues_.clear();
  terms_ = 0;
}

// Whether b x - a divides R over the integers, by synthetic division from the
// top, which leaves the quotient Q in place of R when it does. A true
// quotient's coefficients are at most 2^(n-1) ||R||_2 (Mignotte), so a
// partial quotient beyond that ends the test.
bool RootCheck::DividesExactly(const fmpz_t a, const fmpz_t b) {
  const fmpz_poly_struct* r = rest_;
  const slong n = fmpz_poly_degree(r);
  const flint_bitcnt_t cap = static_cast<flint_bitcnt_t>(n) +
                             static_cast<flint_bitcnt_t>(FLINT_ABS(fmpz_poly_max_bits(r))) + 64;
  if (!fmpz_divisible(r->coeffs + n, b)) return false;
  FmpzPoly quotient;
  fmpz_poly_fit_length(quotient.v, n);
  fmpz* q = quotient.v->coeffs;  // q[i] is the coefficient of x^i in Q
  fmpz_divexact(q + n - 1, r->coeffs + n, b);
  const bool integer = fmpz_is_one(b) != 0;
  Fmpz t;
  for (slong i = n - 1; i >= 1; --i) {
    fmpz_mul(t.v, a, q + i);
    fmpz_add(t.v, t.v, r->coeffs + i);
    if (integer) {
      fmpz_swap(q + i - 1, t.v);
    } else {
      if (!fmpz_divisible(t.v, b)) return false;
      fmpz_divexact(q + i - 1, t.v, b);
    }
    if (fmpz_bits(q + i - 1) > cap) return false;
  }
  fmpz_mul(t.v, a, q + 0);
  fmpz_add(t.v, t.v, r->coeffs + 0);
  if (!fmpz_is_zero(t.v)) return false;
  _fmpz_poly_set_length(quotient.v, n);
  _fmpz_poly_normalise(quotient.v);
  Replace(quotient.v);
  return true;
}

bool ProveAll(const fmpz_poly_t s, ulong check_prime, const std::vector<BigFraction>& roots,
              const std::vector<FmpzPoly>& factors) {
  std::vector<const fmpq*> presumed;
  for (const BigFraction& root : roots) presumed.push_back(root.Value());
  RootCheck confirm(s, check_prime);
  return presumed.size() >= kBatchRoots || !factors.empty()
             ? confirm.AllRoots(presumed, factors)
             : std::all_of(presumed.begin(), presumed.end(),
                           [&](const fmpq* root) { return confirm.Proves(root); });
}

}  // namespace quelbrin
