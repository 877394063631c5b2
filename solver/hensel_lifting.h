#pragma once

// The p-adic lifting of the simple roots of s modulo a prime to the rational
// roots of s they stand for.

#include <flint/fmpz_poly.h>

#include <vector>

#include "solver/flint_handles.h"
#include "solver/lifting_primes.h"
#include "solver/root_reconstruction.h"

namespace quelbrin {

// Every rational root of s (primitive, degree >= 1, s(0) != 0), each once, in
// no particular order. `lifting` is a prime not dividing lc(s) with all the
// roots of s modulo it, each of them simple; `bounds` are RootBounds(s), and
// `check_prime` a word prime not dividing lc(s). With `confirm_each`, each
// candidate is proved exactly where it is met instead of being presumed.
std::vector<BigFraction> LiftRationalRoots(const fmpz_poly_t s, const ScreenedPrime& lifting,
                                           const Bounds& bounds, ulong check_prime,
                                           bool confirm_each);

}  // namespace quelbrin
