#pragma once

// The values of a polynomial and of its derivative at the open roots of one
// Newton step of the lifting, by whichever method costs least for the
// number of points, the modulus's size and the polynomial's zeros.

#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

#include <vector>

#include "solver/flint_handles.h"

namespace quelbrin {

class LiftEvaluation {
 public:
  // `s` (non-zero) must outlive this.
  explicit LiftEvaluation(const fmpz_poly_t s);

  // values[j] = s(points[j]) mod `modulus`, in [0, modulus), and slopes[j]
  // congruent to s'(points[j]) modulo `half`, in [0, modulus); `modulus` is
  // odd and > 1, `half` divides it, and the points are in [0, modulus).
  void Evaluate(const fmpz_t modulus, const fmpz_t half, const fmpz* points, slong count,
                fmpz* values, fmpz* slopes);

  // Whether the non-zero terms are at most an eighth of the length.
  bool sparse() const { return sparse_; }

 private:
  void EvaluateSparse(const fmpz_t modulus, const fmpz* points, slong count, fmpz* values,
                      fmpz* slopes);
  bool TreeFits(const fmpz_t modulus) const;
  void EvaluateByTree(const fmpz_t modulus, const fmpz_t half, const fmpz* points, slong count,
                      fmpz* values, fmpz* slopes);

  const fmpz_poly_struct* s_;
  // The exponents of the non-zero coefficients, ascending.
  std::vector<slong> support_;
  bool sparse_;
  slong words_ = 0;      // the words of s's coefficients, one more for each
  FmpzPoly derivative_;  // for the remainder tree only, once needed
};

}  // namespace quelbrin
