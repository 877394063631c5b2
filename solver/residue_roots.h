#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "solver/residue_sieve.h"

namespace quelbrin {

// The roots modulo a prime 2 <= prime <= kMaxSievePrime of the polynomial
// with coefficients[i] of x^i (at least one), found by evaluating the
// polynomial at every residue. Costs n additions to fold a degree-n
// polynomial onto degree below the prime, then about
// (min(n, prime - 1) + 1) * prime multiply-adds spread over the processor's
// vector lanes.
ResidueBits RootsModulo(std::span<const std::int32_t> coefficients, std::uint32_t prime);

}  // namespace quelbrin
