#pragma once

// The squarefree part of an equation whose repeated factors have long
// powers, from its squarefree factorisation modulo word primes, proved by
// one exact product.

#include <flint/fmpz_poly.h>

#include "solver/search_random.h"

namespace quelbrin {

// Whether the primitive `poly` (degree >= 1, poly(0) != 0) was proved to be
// +-A_1^e_1 ... A_k^e_k for primitive integer A_i reconstructed from its
// squarefree factorisation modulo word primes, with A_1 ... A_k squarefree;
// then `out` is that product, primitive, with the rational roots of `poly`.
// False, with `out` unspecified, when no such proof was found within moduli
// of a quarter of the coefficients' bits or 16 word primes, whichever is less.
bool ModularSquarefreePart(fmpz_poly_t out, const fmpz_poly_t poly, SearchBits& rng);

}  // namespace quelbrin
