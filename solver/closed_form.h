#pragma once

#include <flint/fmpz.h>

#include <cstdint>
#include <span>
#include <vector>

#include "solver/flint_handles.h"
#include "solver/root_search.h"

namespace quelbrin {

// The rational roots of a_1 x + a_0 or a_2 x^2 + a_1 x + a_0 (coefficients[i]
// of x^i, two or three of them, the first and the last non-zero, each of
// magnitude below 2^31), in listing order: the reduced -a_0 / a_1, or
// (-a_1 +- s) / (2 a_2) where s^2 is the discriminant.
std::vector<Fraction> LinearOrQuadraticRoots(std::span<const std::int32_t> coefficients);
// The same roots appended to `roots`, which allocates nothing where it has
// room for two more.
void LinearOrQuadraticRoots(std::span<const std::int32_t> coefficients,
                            std::vector<Fraction>& roots);

// The same for coefficients of any size: the rational roots of
// a[degree] x^degree + ... + a[0], of degree 1 or 2, a[0] and a[degree]
// non-zero, in listing order. GMP's square root, gcd and division are
// quasi-linear in the numbers' length, and so is this.
std::vector<BigFraction> LinearOrQuadraticRoots(const fmpz* a, slong degree);

}  // namespace quelbrin
