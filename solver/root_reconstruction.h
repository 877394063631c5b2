#pragma once

// The bounds on the rational roots of an equation, and the reconstruction of
// a fraction from its residue modulo a power of the lifting prime.

#include <flint/fmpq.h>
#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

#include "solver/flint_handles.h"

namespace quelbrin {

// What the last reconstruction may assume of a root a/b of s in lowest terms.
struct Bounds {
  Fmpz numerator;    // |a| <= this
  Fmpz denominator;  // b <= this
  Fmpz lead;         // |lc(s)|
  Fmpz integer;      // |lc(s) a/b| < this
  // Whether the root is found as the integer lc(s) a/b, which needs a lower
  // last precision than a/b itself.
  bool by_integer = false;
  // The last precision must exceed this: 2 `numerator` `denominator`, or
  // twice `integer` when `by_integer`.
  Fmpz target;
};

// The bounds of the roots of s, of degree >= 1 with s(0) != 0.
Bounds RootBounds(const fmpz_poly_t s);

// A fraction congruent to `root` modulo `modulus`, the one a root of s with
// that residue must be: before the last precision (`last` false) the
// fraction with numerator and denominator below sqrt(modulus / 2), when
// there is one, and at the last, when the modulus exceeds bounds.target, the
// only fraction within `bounds`. False when there is none.
bool Reconstruct(fmpq_t out, const fmpz_t root, const fmpz_t modulus, const Bounds& bounds,
                 bool last);

}  // namespace quelbrin
