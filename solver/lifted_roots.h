#pragma once

#include <flint/fmpz_poly.h>

#include <cstdint>
#include <string>
#include <vector>

#include "solver/flint_handles.h"
#include "solver/listing.h"

namespace quelbrin {

// How the search spends its effort; the result never depends on it.
struct LiftingTuning {
  // The seed of the drawn primes; 0 takes one from the system's entropy.
  std::uint64_t seed = 0;
  // Confirm each candidate root exactly where it is met, instead of
  // presuming those that vanish modulo a word prime and confirming them
  // together at the end (the path taken should that confirmation fail).
  bool confirm_each = false;
};

// Every distinct rational root of `poly` (degree >= 1, any coefficient size),
// in listing order: 0 first, then by increasing denominator, then by
// increasing absolute numerator, the positive root before the negative one.
// Finds them p-adically, without enumerating divisors of the coefficients.
std::vector<BigFraction> FindRationalRootsLifted(const fmpz_poly_t poly,
                                                 const LiftingTuning& tuning = {});

}  // namespace quelbrin
