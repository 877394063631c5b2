#pragma once

// The exact test of candidate roots of a polynomial s: cheap necessary
// conditions first, then an exact division over the integers or, for a
// sparse polynomial, its exact value. A root proved by division is divided
// out, so that later tests run on the rest of s. No candidate is accepted
// that is not a root.

#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/nmod.h>

#include <cstddef>
#include <vector>

#include "solver/flint_handles.h"

namespace quelbrin {

// From this many candidate roots on, they are proved by one division by their
// product before each is tried on its own.
inline constexpr std::size_t kBatchRoots = 8;

// Candidate roots of s, tested on the rest R of s: s itself until the first
// root is divided out, then s divided by some of the roots found. The tests
// take reduced fractions a/b, each one not a root found already.
class RootCheck {
 public:
  // `check_prime` is a word prime that divides no denominator tried.
  RootCheck(const fmpz_poly_t s, ulong check_prime);

  // Whether R is a constant, so that no root is left.
  bool Exhausted() const { return fmpz_poly_degree(rest_) < 1; }

  // Whether `candidate` passes the ends' divisibility: a non-zero a/b with
  // b | lc(R) and a | R(0).
  bool Plausible(const fmpq_t candidate) const;

  // Whether the plausible `candidate` is a root of R; if so, it may be
  // divided out.
  bool IsRoot(const fmpq_t candidate) { return VanishesModulo(candidate) && Proves(candidate); }

  // The same without the word test, for candidates that have passed it.
  bool Proves(const fmpq_t candidate);

  // Whether R(a/b) is zero modulo the check prime.
  bool VanishesModulo(const fmpq_t candidate);

  // Whether every one of the distinct plausible `candidates` is a root of R
  // and every one of the distinct irreducible `factors` (none of degree 1)
  // divides it; if so, they are all divided out. The candidates' b x - a and
  // the factors are pairwise coprime, so their product divides R exactly
  // when each of them does.
  bool AllRoots(const std::vector<const fmpq*>& candidates,
                const std::vector<FmpzPoly>& factors = {});

 private:
  void Replace(fmpz_poly_t quotient);
  bool DividesExactly(const fmpz_t a, const fmpz_t b);
  bool ValuePays(const fmpz_t a, const fmpz_t b);
  bool VanishesExactly(const fmpz_t a, const fmpz_t b);

  const fmpz_poly_struct* rest_;
  FmpzPoly own_;  // R once it is no longer s
  ulong q_;
  nmod_t mod_;
  std::vector<ulong> residues_;  // R modulo q, once needed
  slong terms_ = 0;              // R's non-zero coefficients, once counted
  slong coefficient_bits_ = 0;   // the bits of R's longest one, with terms_
};

// Whether every one of the distinct `roots`, presumed roots of s, is one,
// and every one of the distinct irreducible `factors`, presumed factors of
// s, divides it: all together when there are factors or kBatchRoots roots
// or more, else each root on its own.
bool ProveAll(const fmpz_poly_t s, ulong check_prime, const std::vector<BigFraction>& roots,
              const std::vector<FmpzPoly>& factors);

}  // namespace quelbrin
