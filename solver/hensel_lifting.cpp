#include "solver/hensel_lifting.h"

#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/ulong_extras.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "solver/exact_roots.h"
#include "solver/flint_handles.h"
#include "solver/lift_evaluation.h"
#include "solver/quadratic_factors.h"
#include "solver/root_reconstruction.h"

// Why every rational root is reached. The lifting prime p does not divide
// lc(s), so for a rational root a/b in lowest terms b is invertible modulo p
// and a * b^-1 mod p is a root of s modulo p. Every root of s modulo p is
// simple (s' does not vanish there), so by Hensel's lemma each has exactly one
// lift to a root modulo p^k, and the p-adic number a/b is that lift; the last
// reconstruction returns it (see root_reconstruction.cpp). Every root modulo
// p is lifted, so every rational root is reached.
//
// The shortcuts keep this true. A lift is settled early, at p itself or at
// any lower precision, only by a fraction that is then proved a root; since
// that root is congruent to the lift's root modulo p, which is simple, it is
// the lift's one p-adic root, and no other rational root hides behind it. A
// candidate from a lift still open is never a root found already, because the
// roots modulo p are distinct. Presuming a root (a candidate that divides the
// ends and vanishes modulo the check prime stops being lifted) is only
// provisional: all presumed roots are proved together at the end, and if that
// fails the whole lifting runs again with each candidate proved where it is
// met, so a wrong presumption costs time and never a root. That takes a
// non-root that vanishes modulo a random 62-bit prime drawn after the
// equation is known, and costs at most the lifting again. A lift set aside
// before the last precision, while presuming, is a root of an irreducible
// quadratic factor of s, so no rational root (see quadratic_factors.cpp);
// the factor is presumed from its remainder modulo the same prime and
// proved with the presumed roots, and the lifting that runs again without
// presuming sets nothing aside.
//
// The cost. At each doubling of the precision s and s' are evaluated at all
// the open roots together (lift_evaluation.cpp picks the method by the
// number of points, the modulus's size and the zeros of s), and each root
// takes two products for the inverse of its slope and two for its Newton
// step; the precisions double, so the sum is about twice the work at the
// final precision, and the final exponent and every modulus come by
// repeated squaring. A lift that already reconstructs to a root at a lower
// precision is settled there, so a rational root costs the precision of its
// own numerator and denominator (beyond 2^16 bits, where each try costs a
// half-gcd of that length, only at a degree whose evaluations outweigh
// it; else at the last precision), and only the lifts that are no rational
// root reach the bound, save those of quadratic factors, which stop at a few
// times the factor's height.

namespace quelbrin {

namespace {

// Quadratic factors are sought from this degree of s on, at the precisions
// that are at most 1 / kRecognitionReach of the last: one lattice reduction
// costs about as much as a few hundred steps of Horner's rule at the same
// precision.
constexpr slong kRecognitionDegree = 32;
constexpr flint_bitcnt_t kRecognitionReach = 2;
// Up to this precision every step tries to reconstruct the open lifts.
constexpr flint_bitcnt_t kEarlyReconstructionBits = 1 << 16;

// The rational roots of s among the lifts of `residues` modulo p, lifted all
// together by Newton steps that double the precision; `exponents` runs from 1
// up to k, p^k > bounds.target. With `presume`, a candidate that vanishes
// modulo `check_prime` counts as a root where it is met, and all of them are
// proved together at the end: nullopt if that fails. Without it, each is
// proved where it is met.
std::optional<std::vector<BigFraction>> LiftRoots(const std::vector<ulong>& residues,
                                                  const fmpz_poly_t s, ulong p,
                                                  const std::vector<ulong>& exponents,
                                                  const Bounds& bounds, ulong check_prime,
                                                  bool presume) {
  std::vector<BigFraction> found;
  const slong total = static_cast<slong>(residues.size());
  slong count = total;
  // inverses[j] is s'(roots[j])^-1 modulo the precision before `previous`.
  FmpzVec roots(total), values(total), slopes(total), inverses(total);
  FmpqVec candidates(total);
  for (slong j = 0; j < count; ++j) fmpz_set_ui(roots.v + j, residues[static_cast<std::size_t>(j)]);
  Fmpz prime, previous, modulus, t;
  fmpz_set_ui(prime.v, p);
  fmpz_set_ui(previous.v, p);
  RootCheck check(s, check_prime);
  LiftEvaluation evaluation(s);
  std::vector<char> plausible(static_cast<std::size_t>(total));
  // Lifts of roots of quadratic factors are set aside where the lattice
  // reduction that finds them, and the division that proves the factors,
  // cost little beside the lifting still ahead. For a sparse s the lifting
  // costs a few terms a step, where the quotient by the factors is dense.
  QuadraticFactors quadratics(s, check_prime);
  const bool recognise =
      presume && fmpz_poly_degree(s) >= kRecognitionDegree && !evaluation.sparse();
  const flint_bitcnt_t target_bits = fmpz_bits(bounds.target.v);
  for (std::size_t i = 0; i < exponents.size() && count > 0 && !check.Exhausted(); ++i) {
    fmpz_pow_ui(modulus.v, prime.v, exponents[i]);
    const bool step = i > 0;
    if (step) evaluation.Evaluate(modulus.v, previous.v, roots.v, count, values.v, slopes.v);
    const bool last = i + 1 == exponents.size();
    // Reconstruction before the last precision ends the lifts of roots of
    // short height early, at the cost of a half-gcd of the modulus's length
    // for each open root. That pays while the modulus is short or the next
    // step's evaluation, n products at twice the length, outweighs it; at a
    // low degree and a long modulus only the last precision is tried.
    const flint_bitcnt_t bits = fmpz_bits(modulus.v);
    const bool reconstruct = last || bits <= kEarlyReconstructionBits ||
                             fmpz_poly_degree(s) >= 2 * static_cast<slong>(FLINT_BIT_COUNT(bits));
    std::vector<const fmpq*> batch;
    for (slong j = 0; j < count; ++j) {
      fmpz* root = roots.v + j;
      if (step) {
        // s'(root) is a unit modulo p^k because it is one modulo p. Its
        // inverse modulo `previous` comes from the last one by a Newton
        // step, y <- y (2 - s' y), which doubles the precision: `root` is
        // congruent to the last root, so s'(root) is congruent to the last
        // slope, modulo the last precision, whose square `previous` divides.
        fmpz* slope = slopes.v + j;
        fmpz* inverse = inverses.v + j;
        if (i == 1) {
          fmpz_set_ui(inverse, n_invmod(fmpz_fdiv_ui(slope, p), p));
        } else {
          fmpz_mul(t.v, slope, inverse);
          fmpz_mod(t.v, t.v, previous.v);
          fmpz_sub_ui(t.v, t.v, 2);
          fmpz_mul(t.v, t.v, inverse);
          fmpz_neg(t.v, t.v);
          fmpz_mod(inverse, t.v, previous.v);
        }
        fmpz_mul(values.v + j, values.v + j, inverse);
        fmpz_sub(root, root, values.v + j);
        fmpz_mod(root, root, modulus.v);
      }
      fmpq* candidate = candidates.v + j;
      plausible[static_cast<std::size_t>(j)] =
          reconstruct && Reconstruct(candidate, root, modulus.v, bounds, last) &&
          check.Plausible(candidate);
      if (plausible[static_cast<std::size_t>(j)]) batch.push_back(candidate);
    }
    // Many candidates are tried together first; if one of them is no root,
    // each is tried on its own.
    const bool all = !presume && batch.size() >= kBatchRoots && check.AllRoots(batch);
    const bool try_factors = recognise && !last && bits * kRecognitionReach <= target_bits;
    slong open = 0;
    for (slong j = 0; j < count; ++j) {
      fmpq* candidate = candidates.v + j;
      if (plausible[static_cast<std::size_t>(j)] &&
          (all || (presume ? check.VanishesModulo(candidate) : check.IsRoot(candidate)))) {
        found.emplace_back(candidate);
      } else if (!last && !(try_factors && quadratics.Presumes(roots.v + j, modulus.v))) {
        fmpz_swap(roots.v + open, roots.v + j);  // still open
        fmpz_swap(inverses.v + open, inverses.v + j);
        ++open;
      }
    }
    count = open;
    fmpz_set(previous.v, modulus.v);
  }
  if (presume && !ProveAll(s, check_prime, found, quadratics.factors())) return std::nullopt;
  return found;
}

// The least k >= 1 with p^k > target (target >= 1). The bit lengths give k
// to within one or two, and one power by repeated squaring, then at most a
// few products or quotients by p, settle it: a cost quasi-linear in the
// length of p^k, where raising the power one p at a time would be
// quadratic.
ulong LeastExponent(ulong p, const fmpz_t target) {
  const double bits = static_cast<double>(fmpz_bits(target));
  ulong k = std::max<ulong>(1, static_cast<ulong>(bits / std::log2(static_cast<double>(p))));
  Fmpz power;
  fmpz_set_ui(power.v, p);
  fmpz_pow_ui(power.v, power.v, k);
  while (fmpz_cmp(power.v, target) <= 0) {
    fmpz_mul_ui(power.v, power.v, p);
    ++k;
  }
  while (k > 1) {
    fmpz_divexact_ui(power.v, power.v, p);
    if (fmpz_cmp(power.v, target) <= 0) break;
    --k;
  }
  return k;
}

}  // namespace

std::vector<BigFraction> LiftRationalRoots(const fmpz_poly_t s, const ScreenedPrime& lifting,
                                           const Bounds& bounds, ulong check_prime,
                                           bool confirm_each) {
  const ulong k = LeastExponent(lifting.prime, bounds.target.v);
  // Precisions k, ceil(k/2), ..., 1, used from the bottom up.
  std::vector<ulong> exponents{k};
  while (exponents.back() > 1) exponents.push_back((exponents.back() + 1) / 2);
  std::reverse(exponents.begin(), exponents.end());

  std::optional<std::vector<BigFraction>> lifted;
  if (!confirm_each)
    lifted = LiftRoots(lifting.roots, s, lifting.prime, exponents, bounds, check_prime, true);
  if (!lifted)
    lifted = LiftRoots(lifting.roots, s, lifting.prime, exponents, bounds, check_prime, false);
  return std::move(*lifted);
}

}  // namespace quelbrin
