#pragma once

// The rational roots of a polynomial found apart from every search of the
// program: FLINT factors it completely over the integers, and the roots are
// those of its linear factors.

#include <flint/flint.h>
#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>
#include <flint/fmpz_poly_factor.h>

#include <vector>

#include "solver/flint_handles.h"
#include "solver/listing.h"
#include "tests/support/listing_order.h"

namespace quelbrin::support {

// Every distinct rational root of `poly` (not the zero polynomial), in
// listing order.
inline std::vector<BigFraction> RootsByFactoring(const fmpz_poly_t poly) {
  FmpzPolyFactor factors;
  fmpz_poly_factor(factors.v, poly);
  std::vector<BigFraction> roots;
  Fmpq root;
  for (slong i = 0; i < factors.v->num; ++i) {
    const fmpz_poly_struct* f = factors.v->p + i;
    if (fmpz_poly_degree(f) != 1) continue;
    fmpz_neg(fmpq_numref(root.v), f->coeffs + 0);
    fmpz_set(fmpq_denref(root.v), f->coeffs + 1);
    fmpq_canonicalise(root.v);
    roots.emplace_back(root.v);
  }
  SortForListing(roots);
  return roots;
}

}  // namespace quelbrin::support
