#pragma once

// Lifts that can be set aside before the last precision: a p-adic root of s
// that is a root of an irreducible quadratic factor of s is no rational
// root. Such a factor is found from the lift at a modest precision by
// lattice reduction, long before the root's lift would reach the bound of
// every rational root, and is presumed to divide s when it does so modulo a
// word prime drawn for the search; the presumed factors are proved with the
// presumed roots, by one exact division, before any result is given.

#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "solver/flint_handles.h"

namespace quelbrin {

class QuadraticFactors {
 public:
  // `s` (degree >= 1) must outlive this; `check_prime` is a word prime.
  QuadraticFactors(const fmpz_poly_t s, ulong check_prime);

  // Whether `root`, a lift modulo `modulus` of a simple root of s modulo a
  // prime p | modulus, is presumed a root of an irreducible quadratic factor
  // A x^2 + B x + C of s: a short (A, B, C) with A root^2 + B root + C = 0
  // modulo `modulus`, A != 0, a discriminant that is no square, and
  // A x^2 + B x + C dividing s modulo the check prime. The factor is kept,
  // once, for factors().
  bool Presumes(const fmpz_t root, const fmpz_t modulus);

  // The presumed factors, distinct, each primitive with A > 0.
  const std::vector<FmpzPoly>& factors() const { return factors_; }

 private:
  bool DividesModulo(const fmpz_poly_t g);

  const fmpz_poly_struct* s_;
  ulong q_;
  std::vector<ulong> residues_;  // s modulo q, once needed
  std::vector<FmpzPoly> factors_;
  // The factors by their residues modulo q, for finding one met before.
  std::unordered_multimap<ulong, std::size_t> known_;
};

}  // namespace quelbrin
