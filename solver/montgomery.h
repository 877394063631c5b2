#pragma once

// A polynomial and its derivative evaluated together at a few points modulo
// an odd integer of a few words: Horner's rule in Montgomery's form on
// machine words, one pass over the coefficients for all the points, compiled
// for each word count up to 8 and generic above.

#include <flint/fmpz.h>
#include <flint/fmpz_poly.h>

namespace quelbrin {

// Whether EvaluateWithSlopes costs less than FLINT's remainder tree for
// `count` points modulo `modulus`: up to 32 points and 16 words (1 024 bits).
bool HornerPays(slong count, const fmpz_t modulus);

// values[j] = s(points[j]) and slopes[j] = s'(points[j]) modulo the odd
// `modulus` > 1, each in [0, modulus), for a non-zero s and points in
// [0, modulus).
void EvaluateWithSlopes(const fmpz_poly_t s, const fmpz_t modulus, const fmpz* points, slong count,
                        fmpz* values, fmpz* slopes);

}  // namespace quelbrin
