#pragma once

// The independent reference of the searches' tests: the rational roots read
// off FLINT's complete factorisation.

#include <flint/fmpq.h>
#include <flint/fmpz_poly.h>
#include <flint/fmpz_poly_factor.h>

#include <vector>

#include "solver/flint_handles.h"
#include "solver/listing.h"
#include "tests/support/listing_order.h"

namespace quelbrin::support {

// The rational roots of `poly` in listing order, read off FLINT's complete
// factorisation: they are its linear factors.
inline std::vector<BigFraction> RootsByFactoring(const fmpz_poly_t poly) {
  FmpzPolyFactor f;
  fmpz_poly_factor(f.v, poly);
  std::vector<BigFraction> roots;
  Fmpq root;
  for (slong i = 0; i < f.v->num; ++i) {
    if (fmpz_poly_degree(f.v->p + i) != 1) continue;
    fmpz_neg(fmpq_numref(root.v), f.v->p[i].coeffs + 0);
    fmpz_set(fmpq_denref(root.v), f.v->p[i].coeffs + 1);
    fmpq_canonicalise(root.v);
    roots.emplace_back(root.v);
  }
  SortForListing(roots);
  return roots;
}

}  // namespace quelbrin::support
